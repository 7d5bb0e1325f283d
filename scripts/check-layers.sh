#!/usr/bin/env bash
# Fails when a folder of src/ includes a header of a folder it may not use
# (a layer above its own, or a peer), by "..." or <...>, or reaches out of
# its folder by "../", or when the base, the streams or the engine include
# a Qt header. The build's include roots already refuse a header of a library
# that is not linked; this also catches what linking allows. Usage:
# check-layers.sh [source root]
set -euo pipefail
cd "${1:-$(dirname "$0")/..}/src"

# What each folder may include besides its own headers, lowest layer first.
# "base" is below them all and includes nothing of src/. "version" is the
# generated buildversion.h. Above the engine, a folder that may use it may
# use every one of its folders, and so for the results.
engine="engine/load engine/resultsfile engine/sitesearch engine/referrers engine/table engine/scan"
results="results/files results/rows results/chart results/view results/text"
declare -A allowed=(
  [base]=""
  [streams]="base"
  [engine/scan]="base"
  [engine/table]="base"
  [engine/referrers]="engine/table engine/scan base"
  [engine/sitesearch]="engine/referrers engine/table engine/scan base"
  [engine/resultsfile]="engine/referrers engine/table engine/scan streams base"
  [engine/load]="engine/resultsfile engine/sitesearch engine/referrers engine/table engine/scan streams base"
  [results/text]="$engine streams base"
  [results/view]="results/text $engine streams base"
  [results/rows]="results/view results/text $engine streams base"
  [results/files]="results/rows results/view results/text $engine streams base"
  [results/chart]="results/view results/text $engine streams base"
  [settings]="base"
  [storedview]="$results settings $engine streams base"
  [version]=""
  [ui/common]="storedview $results settings $engine streams version base"
  [ui/about]="ui/common storedview $results settings $engine streams version base"
  [ui/filteredit]="ui/common storedview $results settings $engine streams version base"
  [ui/find]="ui/common storedview $results settings $engine streams version base"
  [ui/filter]="ui/filteredit ui/common storedview $results settings $engine streams version base"
  [ui/engines]="ui/common storedview $results settings $engine streams version base"
  [ui/daterange]="ui/common storedview $results settings $engine streams version base"
  [ui/chart]="$results $engine streams base"
  [ui/main]="ui/chart ui/daterange ui/engines ui/filter ui/filteredit ui/find ui/about ui/common storedview $results settings $engine streams version base"
  [cli]="ui/chart storedview $results settings $engine streams version base"
  [app]="ui/main ui/chart ui/daterange ui/engines ui/filter ui/filteredit ui/find ui/about ui/common storedview $results settings $engine streams version base"
)
qtFree=" base streams $engine "

faults=0
fault() {
  echo "src/$1" >&2
  faults=$((faults + 1))
}

while IFS= read -r file; do
  folder=${file%/*}
  [[ -v allowed[$folder] ]] || fault "$file: its folder has no place in the layers of scripts/check-layers.sh"
done < <(find . -name '*.h' -o -name '*.cpp' -o -name '*.h.in' | sed 's|^\./||')

while IFS=: read -r file line text; do
  folder=${file%/*}
  [[ -v allowed[$folder] ]] || continue
  quoted=""
  if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
    quoted=${BASH_REMATCH[1]}
  elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
    # Angle brackets name a header of src/ when its first folder is a layer;
    # anything else is a system or library header.
    header=${BASH_REMATCH[1]}
    [[ $header == */* && ( -v allowed[${header%%/*}] || -v allowed[${header%/*}] ) ]] && quoted=$header
  fi
  if [[ -n $quoted ]]; then
    header=$quoted
    if [[ $header == *..* ]]; then
      fault "$file:$line: $header reaches out of its folder"
      continue
    elif [[ $header == */* ]]; then
      target=${header%/*}
    elif [[ -e $folder/$header ]]; then
      target=$folder
    elif [[ $header == buildversion.h ]]; then
      target=version
    else
      fault "$file:$line: $header is in no folder of src/"
      continue
    fi
    if [[ $target != "$folder" && " ${allowed[$folder]} " != *" $target "* ]]; then
      fault "$file:$line: $folder may not include $header ($target)"
    fi
  elif [[ $qtFree == *" $folder "* && $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*[\<\"](Qt|Q[A-Z]|q[a-z0-9_]+\.h) ]]; then
    fault "$file:$line: $folder may not include a Qt header: ${text#"${text%%#*}"}"
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' --include='*.h.in' '^[[:space:]]*#[[:space:]]*include' . | sed 's|^\./||')

if ((faults > 0)); then
  echo "$faults include(s) break the layers of src/" >&2
  exit 1
fi
