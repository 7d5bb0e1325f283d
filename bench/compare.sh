#!/usr/bin/env bash
# Times velliqor-report on generated logs against the least any reader must
# do (yardsticks that only count lines or only inflate), against the
# compression tools' own decoders and against GoAccess, and the cost of
# every built-in engine row on against Google alone and of looking for the
# site's own search, and prints a table with the ratios we aim for, each with
# velliqor's peak memory.
#
#   bench/compare.sh [--lines N] [--runs N] [--skip-goaccess] [--engines-only]
#                    [--before BUILD-DIR]
#
# --before times another build's velliqor-report (an older tree's, say) on
# the same logs in the same run, each case right after this build's, and
# prints the two side by side: a change's cost, free of the day's noise.
#
# Logs go to bench/out/ (or VELLIQOR_BENCH_OUT) and are reused while their
# parameters (in the file name) stay the same; delete them after changing
# the generator.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: bench/compare.sh [--lines N] [--runs N] [--skip-goaccess] [--engines-only]
                        [--before BUILD-DIR]
  --lines N          lines per generated log (default 10000000)
  --runs N           timed runs per tool, the median kept (default 3)
  --skip-goaccess    leave GoAccess out (it takes minutes on the full log)
  --engines-only     time only every engine row on against Google alone and
                     looking for the site's own search against not
  --before DIR       also time DIR's velliqor-report (built there already) in
                     every velliqor case, and print both side by side
Environment: VELLIQOR_BUILD_DIR (default build), VELLIQOR_BENCH_OUT (default
bench/out).
EOF
}

lines=10000000
runs=3
skip_goaccess=0
engines_only=0
before=""
while [ $# -gt 0 ]; do
  case "$1" in
    --lines) lines=${2:?--lines needs a value}; shift 2 ;;
    --lines=*) lines=${1#*=}; shift ;;
    --runs) runs=${2:?--runs needs a value}; shift 2 ;;
    --runs=*) runs=${1#*=}; shift ;;
    --skip-goaccess) skip_goaccess=1; shift ;;
    --engines-only) engines_only=1; skip_goaccess=1; shift ;;
    --before) before=${2:?--before needs a build directory}; shift 2 ;;
    --before=*) before=${1#*=}; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "compare.sh: unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
done
[[ "$lines" =~ ^[0-9]+$ && "$lines" -gt 0 ]] || { echo "compare.sh: --lines must be a positive count" >&2; exit 2; }
[[ "$runs" =~ ^[0-9]+$ && "$runs" -gt 0 ]] || { echo "compare.sh: --runs must be a positive count" >&2; exit 2; }

cd "$(dirname "$0")/.."
export LC_ALL=C  # '.' as decimal point in every number we read or print

build=${VELLIQOR_BUILD_DIR:-build}
out=${VELLIQOR_BENCH_OUT:-bench/out}
mkdir -p "$out"

# The peers: every tool below but GoAccess, which takes minutes.
bash scripts/install-deps.sh lbzip2 gzip time
for tool in /usr/bin/time cc xz bzip2 lbzip2 zstd gzip; do
  command -v "$tool" >/dev/null || { echo "compare.sh: $tool is missing" >&2; exit 1; }
done
if [ "$skip_goaccess" -eq 0 ] && ! command -v goaccess >/dev/null; then
  echo "compare.sh: goaccess is missing (apt-get install goaccess, or --skip-goaccess)" >&2
  exit 1
fi

# --- build -------------------------------------------------------------------
echo "== build ($build)"
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
build_type=$(sed -n 's/^CMAKE_BUILD_TYPE:[A-Z]*=//p' "$build/CMakeCache.txt")
if [ "$build_type" != Release ]; then
  echo "compare.sh: warning: $build is a '$build_type' build; the figures mean little unless it is Release" >&2
fi
# Only what is timed, so a broken test elsewhere does not stop the benchmark.
cmake --build "$build" --target velliqor-report velliqor-loggen
report=$build/src/cli/velliqor-report
loggen=$build/bench/velliqor-loggen
before_report=""
if [ -n "$before" ]; then
  before_report=$before/src/cli/velliqor-report
  [ -x "$before_report" ] || { echo "compare.sh: $before_report is missing: build it there first" >&2; exit 1; }
fi

# yardstick SOURCE LIBRARY -> prints the path of the built yardstick
yardstick() {
  local source=bench/yardstick/$1.c binary=$out/yardstick-$1
  if [ ! -x "$binary" ] || [ "$source" -nt "$binary" ]; then
    cc -O2 -o "$binary" "$source" ${2:+"$2"}
  fi
  echo "$binary"
}
yard_a=$(yardstick linecount)
yard_b=$(yardstick inflatecount -lz)
yard_isal=$(yardstick isalinflatecount -lisal)
yard_xz=$(yardstick xzcount -llzma)
yard_bz2=$(yardstick bzip2count -lbz2)
yard_zst=$(yardstick zstdcount -lzstd)

# --- logs --------------------------------------------------------------------
seed=1
search_percent=10
# Writes a log once; the file name carries every parameter, and a partial
# file never takes the final name. The .stats file beside it holds what a
# correct reader must count.
make_log() {  # phrases gzip(0|1) [search-percent] -> prints the path
  local phrases=$1 gzip=$2 percent=${3:-$search_percent}
  local path="$out/access-l${lines}-p${phrases}-s${percent}-seed${seed}.log"
  local extra=()
  if [ "$gzip" -eq 1 ]; then path="$path.gz"; extra=(--gzip); fi
  if [ ! -s "$path" ]; then
    echo "  generating $path" >&2
    local start=$EPOCHREALTIME
    "$loggen" --lines "$lines" --phrases "$phrases" --search-percent "$percent" \
      --seed "$seed" --stats "${extra[@]}" -o "$path.partial" 2>"$path.stats.partial"
    mv "$path.stats.partial" "$path.stats"
    mv "$path.partial" "$path"
    awk -v s="$start" -v e="$EPOCHREALTIME" -v b="$(stat -c %s "$path")" \
      'BEGIN { printf "    %.1f s, %.0f MB written\n", e - s, b / 1e6 }' >&2
  fi
  echo "$path"
}

# The plain log compressed by a tool at its default level, written once.
compress_log() {  # plain-log suffix tool [option...] -> prints the path
  local plain=$1 suffix=$2
  shift 2
  local path="$plain.$suffix"
  if [ ! -s "$path" ]; then
    echo "  compressing with $*: $path" >&2
    local start=$EPOCHREALTIME
    "$@" -q -c "$plain" >"$path.partial"
    mv "$path.partial" "$path"
    awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "    %.1f s\n", e - s }' >&2
  fi
  echo "$path"
}

# The log cut into 20 files of as many lines, named as logrotate leaves them
# and compressed as it does: access.log (the newest lines) and access.log.1
# plain, access.log.2.gz to access.log.19.gz (the oldest) by gzip. Prints
# the files oldest first, which is the log's own order.
rotated_set() {  # plain-log -> prints the paths
  local plain=$1 dir="${1%.log}-rotated" n=20 i
  if [ ! -s "$dir/access.log" ]; then
    echo "  cutting into $n rotated files: $dir" >&2
    local start=$EPOCHREALTIME
    rm -rf "$dir.partial"
    mkdir -p "$dir.partial"
    split -d -a 2 -l $(((lines + n - 1) / n)) "$plain" "$dir.partial/piece."
    for ((i = 0; i < n; i++)); do
      local piece age name
      piece=$(printf '%s/piece.%02d' "$dir.partial" "$i")
      age=$((n - 1 - i))
      name=access.log
      [ "$age" -gt 0 ] && name=access.log.$age
      if [ "$age" -ge 2 ]; then
        gzip -n -c "$piece" >"$dir.partial/$name.gz"
        rm "$piece"
      else
        mv "$piece" "$dir.partial/$name"
      fi
    done
    rm -rf "$dir"
    mv "$dir.partial" "$dir"
    awk -v s="$start" -v e="$EPOCHREALTIME" 'BEGIN { printf "    %.1f s\n", e - s }' >&2
  fi
  for ((i = n - 1; i >= 2; i--)); do echo "$dir/access.log.$i.gz"; done
  echo "$dir/access.log.1"
  echo "$dir/access.log"
}

if [ "$engines_only" -eq 0 ]; then
  echo "== logs ($lines lines each)"
  log50k=$(make_log 50000 0)
  log50k_gz=$(make_log 50000 1)
  log2m=$(make_log 2000000 0)
  log50k_xz=$(compress_log "$log50k" xz xz)
  # xz in blocks, as it writes with threads: the reader decodes them on every core.
  log50k_xzt=$(compress_log "$log50k" t0.xz xz -T0)
  log50k_bz2=$(compress_log "$log50k" bz2 bzip2)
  log50k_zst=$(compress_log "$log50k" zst zstd)
  mapfile -t rotated < <(rotated_set "$log50k")
  rotated_bytes=$(stat -c %s "${rotated[@]}" | awk '{ s += $1 } END { print s }')
  for log in "$log50k" "$log50k_gz" "$log2m" "$log50k_xz" "$log50k_xzt" "$log50k_bz2" "$log50k_zst"; do
    printf '  %14s  %s\n' "$(stat -c %s "$log")" "$log"
  done
  printf '  %14s  %s (%d files)\n' "$rotated_bytes" "$(dirname "${rotated[0]}")" "${#rotated[@]}"
fi

# --- timing ------------------------------------------------------------------
declare -A WALL RSS NLINES NBYTES CMD
order=()
timing_file=$(mktemp)
trap 'rm -f "$timing_file"' EXIT

# Runs the command once untimed (page cache warm, its output kept in
# $out/NAME.out/.err for the checks, unless it is the whole decoded log: a
# name ending in -dc), then `runs` times under GNU time: the median wall
# time counts; peak RSS is the largest seen. Wall time comes from bash's
# microsecond clock, since GNU time prints only hundredths.
measure() {  # name lines bytes command...
  local name=$1 nlines=$2 nbytes=$3
  shift 3
  echo "  \$ $* > /dev/null"
  if [[ "$name" == *-dc ]]; then
    "$@" 2>"$out/$name.err" </dev/null | wc -c >"$out/$name.out"
  else
    "$@" >"$out/$name.out" 2>"$out/$name.err" </dev/null
  fi
  local walls=() peak=0 r
  for ((r = 1; r <= runs; r++)); do
    time_run "$@"
    echo "      run $r: ${RUN_WALL} s, ${RUN_RSS} KiB"
    walls+=("$RUN_WALL")
    if [ "$RUN_RSS" -gt "$peak" ]; then peak=$RUN_RSS; fi
  done
  record "$name" "$nlines" "$nbytes" "$peak" "$*" "${walls[@]}"
  if [ -n "$before_report" ] && [ "$1" = "$report" ] && [[ "$name" != *@before ]]; then
    shift
    measure "$name@before" "$nlines" "$nbytes" "$before_report" "$@"
  fi
}

# One timed run: RUN_WALL in seconds, RUN_RSS in KiB.
time_run() {  # command...
  local start end
  start=$EPOCHREALTIME
  /usr/bin/time -f '%e %M' -o "$timing_file" "$@" >/dev/null 2>/dev/null </dev/null
  end=$EPOCHREALTIME
  RUN_WALL=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
  RUN_RSS=$(awk '{ v = $2 } END { print v }' "$timing_file")
}

# A case's median wall time, peak RSS and what the tables print of it.
record() {  # name lines bytes peak command-text wall...
  local name=$1
  WALL[$name]=$(printf '%s\n' "${@:6}" | sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }')
  RSS[$name]=$4
  NLINES[$name]=$2
  NBYTES[$name]=$3
  CMD[$name]=$5
  order+=("$name")
}

# Two velliqor cases whose ratio is a target, timed in turns: one run of
# the first, then one of the second, after a warm-up run each. The
# machine's drift over the minutes then falls on both alike, and their
# ratio is the change's cost, not the hour's.
measure_pair() {  # name-a name-b lines bytes words-of-a command-a... command-b...
  local a=$1 b=$2 nlines=$3 nbytes=$4 words=$5
  shift 5
  local first=("${@:1:words}") second=("${@:words+1}")
  echo "  \$ ${first[*]} > /dev/null"
  echo "  \$ ${second[*]} > /dev/null"
  "${first[@]}" >"$out/$a.out" 2>"$out/$a.err" </dev/null
  "${second[@]}" >"$out/$b.out" 2>"$out/$b.err" </dev/null
  local walls_a=() walls_b=() peak_a=0 peak_b=0 r
  for ((r = 1; r <= runs; r++)); do
    time_run "${first[@]}"
    walls_a+=("$RUN_WALL")
    if [ "$RUN_RSS" -gt "$peak_a" ]; then peak_a=$RUN_RSS; fi
    local line="      run $r: ${RUN_WALL} s, ${RUN_RSS} KiB"
    time_run "${second[@]}"
    walls_b+=("$RUN_WALL")
    if [ "$RUN_RSS" -gt "$peak_b" ]; then peak_b=$RUN_RSS; fi
    echo "$line; ${RUN_WALL} s, ${RUN_RSS} KiB"
  done
  record "$a" "$nlines" "$nbytes" "$peak_a" "${first[*]}" "${walls_a[@]}"
  record "$b" "$nlines" "$nbytes" "$peak_b" "${second[*]}" "${walls_b[@]}"
  if [ -n "$before_report" ]; then
    measure "$a@before" "$nlines" "$nbytes" "$before_report" "${first[@]:1}"
    measure "$b@before" "$nlines" "$nbytes" "$before_report" "${second[@]:1}"
  fi
}

# Each velliqor case of this build beside the same case of the --before build.
before_table() {
  [ -n "$before_report" ] || return 0
  echo
  echo "== this build against $before (wall s, median of $runs; peak MiB)"
  printf '  %-22s %9s %9s %8s %10s %10s\n' case before after ratio "peak bef." "peak aft."
  local name
  for name in "${order[@]}"; do
    [ -n "${WALL[$name@before]:-}" ] || continue
    awk -v n="$name" -v b="${WALL[$name@before]}" -v a="${WALL[$name]}" -v rb="${RSS[$name@before]}" -v ra="${RSS[$name]}" \
      'BEGIN { printf "  %-22s %9.3f %9.3f %8.3f %10.1f %10.1f\n", n, b, a, a / b, rb / 1024, ra / 1024 }'
  done
}

size_of() { stat -c %s "$1"; }

# The log less every line that holds the host text of a built-in engine row:
# no row, whichever are on, finds anything in it.
without_hosts() {  # log -> prints the path
  local log=$1 path="${1%.log}-nohosts.log"
  if [ ! -s "$path" ]; then
    echo "  removing the lines with a host text: $path" >&2
    "$report" --engines all --list-engines | cut -d';' -f2 >"$path.hosts"
    grep -v -F -f "$path.hosts" "$log" >"$path.partial" || true
    rm -f "$path.hosts"
    mv "$path.partial" "$path"
  fi
  echo "$path"
}

# Every built-in engine row on against Google alone: on logs without a
# search referrer (the first still holds referrers of other engines, and
# crawlers naming them, which only the rows beyond Google read; the second
# holds no host text of any row), and on a log where a third of the lines
# carry one, nearly all Google's, which every row's host search must pass.
measure_engines() {
  echo "== engine rows (median of $runs, in turns, after one warm-up run each)"
  local log0 nohosts log33
  log0=$(make_log 50000 0 0)
  nohosts=$(without_hosts "$log0")
  log33=$(make_log 50000 0 33)
  for log in "$log0" "$nohosts" "$log33"; do
    printf '  %14s  %s\n' "$(stat -c %s "$log")" "$log"
  done
  measure_pair engines-google engines-all "$lines" "$(size_of "$log0")" 2 \
    "$report" "$log0" "$report" --engines all "$log0"
  measure_pair nohosts-google nohosts-all "$(wc -l <"$nohosts")" "$(size_of "$nohosts")" 2 \
    "$report" "$nohosts" "$report" --engines all "$nohosts"
  measure_pair search33-google search33-all "$lines" "$(size_of "$log33")" 2 \
    "$report" "$log33" "$report" --engines all "$log33"
  echo
  echo "== engine rows: wall s with Google alone, with every row on (--engines all), and their ratio"
  printf '  %-36s %9s %9s %8s\n' log google all ratio
  engine_ratio "search-percent 0" engines 1.3
  engine_ratio "search-percent 0, no host text" nohosts 1.3
  engine_ratio "search-percent 33" search33 1.15
}

engine_ratio() {  # label name target
  awk -v l="$1" -v g="${WALL[$2-google]}" -v a="${WALL[$2-all]}" -v t="$3" 'BEGIN {
    printf "  %-36s %9.3f %9.3f %8.3f   target <= %-4s  %s\n", l, g, a, a / g, t, a / g <= t ? "met" : "MISSED"
  }'
}

# The log with every fourth referrer of the site's own pages turned into a
# results page of its own search (/search?q=...&page=N), as a shop whose
# visitors search: each such line is one the finder weighs.
with_site_search() {  # log -> prints the path
  local log=$1 path="${1%.log}-sitesearch.log"
  if [ ! -s "$path" ]; then
    echo "  turning a fourth of the site's own referrers into its search's: $path" >&2
    awk 'BEGIN { split("red blue wool rain boots scarf hat coat belt socks gloves linen silk", w, " ") }
      /"https:\/\/shop\.example\.com/ && ++n % 4 == 0 {
        q = w[1 + n % 13] "+" w[1 + int(n / 13) % 13]
        sub(/"https:\/\/shop\.example\.com[^"]*"/, "\"https://shop.example.com/search?q=" q "&page=" 1 + n % 5 "\"")
      }
      { print }' "$log" >"$path.partial"
    mv "$path.partial" "$path"
  fi
  echo "$path"
}

# Looking for the site's own search, as every load does, against a load
# that does not (--no-site-search): on a log without it, which only the
# lines with a referrer on the site's host cost anything, and on one with it.
measure_site_search() {
  echo "== site search (median of $runs, in turns, after one warm-up run each)"
  local log0 logsite
  log0=$(make_log 50000 0 0)
  logsite=$(with_site_search "$log0")
  printf '  %14s  %s\n' "$(stat -c %s "$logsite")" "$logsite"
  measure_pair sitesearch-off sitesearch-on "$lines" "$(size_of "$log0")" 3 \
    "$report" --no-site-search "$log0" "$report" "$log0"
  measure_pair sitesearch-found-off sitesearch-found-on "$lines" "$(size_of "$logsite")" 3 \
    "$report" --no-site-search "$logsite" "$report" "$logsite"
  echo
  echo "== site search: wall s and peak MiB without looking for it and with, their ratio and the memory it took"
  printf '  %-44s %9s %9s %8s %9s\n' log off on ratio "MiB more"
  site_search_ratio "search-percent 0" sitesearch target
  site_search_ratio "search-percent 0, the site's search in it" sitesearch-found
}

# The target is the log's without the site's search; with it, the finder's
# reading of its clicks is reported only.
site_search_ratio() {  # label name [target]
  awk -v l="$1" -v f="${WALL[$2-off]}" -v n="${WALL[$2-on]}" -v rf="${RSS[$2-off]}" -v rn="${RSS[$2-on]}" \
    -v t="${3:-}" 'BEGIN {
    more = (rn - rf) / 1024
    ok = n / f <= 1.10 && more <= 8
    verdict = t == "" ? "(reported only)" : "target <= 1.10, <= 8 MiB  " (ok ? "met" : "MISSED")
    printf "  %-44s %9.3f %9.3f %8.3f %9.1f   %s\n", l, f, n, n / f, more, verdict
  }'
}

if [ "$engines_only" -eq 1 ]; then
  measure_engines
  echo
  measure_site_search
  before_table
  exit 0
fi

goaccess_args=()
for panel in VISITORS REQUESTS REQUESTS_STATIC NOT_FOUND HOSTS OS BROWSERS VISIT_TIMES \
             VIRTUAL_HOSTS REFERRERS REFERRING_SITES STATUS_CODES REMOTE_USER CACHE_STATUS \
             GEO_LOCATION MIME_TYPE TLS_TYPE; do
  goaccess_args+=("--ignore-panel=$panel")
done

echo "== timing (median of $runs, after one warm-up run each)"
measure velliqor-50k "$lines" "$(size_of "$log50k")" "$report" "$log50k"
measure wc-l "$lines" "$(size_of "$log50k")" wc -l "$log50k"
measure yardstick-a "$lines" "$(size_of "$log50k")" "$yard_a" "$log50k"
measure velliqor-gzip "$lines" "$(size_of "$log50k_gz")" "$report" "$log50k_gz"
measure yardstick-b "$lines" "$(size_of "$log50k_gz")" "$yard_b" "$log50k_gz"
measure yardstick-isal "$lines" "$(size_of "$log50k_gz")" "$yard_isal" "$log50k_gz"
measure velliqor-xz "$lines" "$(size_of "$log50k_xz")" "$report" "$log50k_xz"
measure yardstick-xz "$lines" "$(size_of "$log50k_xz")" "$yard_xz" "$log50k_xz"
measure velliqor-xz-t0 "$lines" "$(size_of "$log50k_xzt")" "$report" "$log50k_xzt"
measure xz-t1-dc "$lines" "$(size_of "$log50k_xzt")" xz -dc -T1 "$log50k_xzt"
measure velliqor-bz2 "$lines" "$(size_of "$log50k_bz2")" "$report" "$log50k_bz2"
measure yardstick-bz2 "$lines" "$(size_of "$log50k_bz2")" "$yard_bz2" "$log50k_bz2"
measure bzip2-dc "$lines" "$(size_of "$log50k_bz2")" bzip2 -dc "$log50k_bz2"
measure lbzip2-n2-dc "$lines" "$(size_of "$log50k_bz2")" lbzip2 -dc -n 2 "$log50k_bz2"
measure velliqor-zst "$lines" "$(size_of "$log50k_zst")" "$report" "$log50k_zst"
measure yardstick-zst "$lines" "$(size_of "$log50k_zst")" "$yard_zst" "$log50k_zst"
measure zstd-dc "$lines" "$(size_of "$log50k_zst")" zstd -dc -q "$log50k_zst"
measure velliqor-rotated "$lines" "$rotated_bytes" "$report" "${rotated[@]}"
measure yardstick-isal-rotated "$lines" "$rotated_bytes" "$yard_isal" "${rotated[@]}"
measure velliqor-2M "$lines" "$(size_of "$log2m")" "$report" "$log2m"
if [ "$skip_goaccess" -eq 0 ]; then
  measure goaccess "$lines" "$(size_of "$log50k")" goaccess "$log50k" --log-format=COMBINED \
    "${goaccess_args[@]}" --no-global-config --no-progress -o "$out/goaccess.json"
fi

# --- checks ------------------------------------------------------------------
# The generator knows what a correct reader counts; the report has one row
# per (phrase, offset) key with its hits in column 3.
echo "== checks"
checks_failed=0
check() {  # what expected got
  if [ "$2" = "$3" ]; then
    printf '  ok        %-40s %s\n' "$1" "$3"
  else
    printf '  MISMATCH  %-40s expected %s, got %s\n' "$1" "$2" "$3"
    checks_failed=1
  fi
}
stat_value() { sed -n "s/^$2: *//p" "$1.stats"; }
report_keys() { awk 'END { print NR }' "$out/$1.out"; }
report_hits() { awk -F'\t' '{ s += $3 } END { printf "%.0f\n", s }' "$out/$1.out"; }

check "wc -l lines" "$lines" "$(awk '{ print $1 }' "$out/wc-l.out")"
check "yardstick-a lines" "$lines" "$(awk '/^lines/ { print $2 }' "$out/yardstick-a.out")"
check "yardstick-b inflated bytes" "$(size_of "$log50k")" "$(awk '/^inflated/ { print $2 }' "$out/yardstick-b.out")"
check "yardstick-isal inflated bytes" "$(size_of "$log50k")" "$(awk '/^inflated/ { print $2 }' "$out/yardstick-isal.out")"
for name in yardstick-xz yardstick-bz2 yardstick-zst; do
  check "$name decoded bytes" "$(size_of "$log50k")" "$(awk '/^decoded/ { print $2 }' "$out/$name.out")"
done
check "yardstick-isal-rotated bytes" "$(size_of "$log50k")" "$(awk '/^inflated/ { print $2 }' "$out/yardstick-isal-rotated.out")"
for name in xz-t1-dc bzip2-dc lbzip2-n2-dc zstd-dc; do
  check "$name decoded bytes" "$(size_of "$log50k")" "$(cat "$out/$name.out")"
done
for run in velliqor-50k:$log50k velliqor-gzip:$log50k_gz velliqor-2M:$log2m; do
  name=${run%%:*}
  log=${run#*:}
  check "$name keys" "$(stat_value "$log" 'distinct (phrase, offset)')" "$(report_keys "$name")"
  check "$name hits" "$(stat_value "$log" 'search lines')" "$(report_hits "$name")"
done
# Every compressed form must give the plain log's table and line count.
parsed_lines() { sed -n 's/^ Parsed \([0-9,.]*\) lines.*/\1/p' "$out/$1.err"; }
for name in velliqor-gzip velliqor-xz velliqor-xz-t0 velliqor-bz2 velliqor-zst velliqor-rotated; do
  if cmp -s "$out/velliqor-50k.out" "$out/$name.out"; then same=same; else same=different; fi
  check "$name table as the plain log's" same "$same"
  check "$name lines as the plain log's" "$(parsed_lines velliqor-50k)" "$(parsed_lines "$name")"
done
echo "  velliqor-50k says: $(tail -n 1 "$out/velliqor-50k.err")"

# --- table -------------------------------------------------------------------
echo
echo "== results: $lines lines; MB = 10^6 bytes of the file as stored (gzip: compressed)"
printf '%-22s %9s %10s %14s %10s\n' tool "wall s" "MB/s" "lines/s" "peak MiB"
for name in "${order[@]}"; do
  awk -v n="$name" -v w="${WALL[$name]}" -v b="${NBYTES[$name]}" -v l="${NLINES[$name]}" -v r="${RSS[$name]}" \
    'BEGIN { printf "%-22s %9.3f %10.1f %14.0f %10.1f\n", n, w, b / 1e6 / w, l / w, r / 1024 }'
done

echo
echo "== ratios (peak: velliqor's peak memory in that run)"
ratio() {  # label value target-op target [name-of-velliqor-run]
  awk -v l="$1" -v v="$2" -v op="$3" -v t="$4" -v r="${5:+${RSS[$5]}}" 'BEGIN {
    ok = (op == "<=") ? (v <= t) : (v >= t)
    peak = r == "" ? "" : sprintf("   peak %6.1f MiB", r / 1024)
    printf "  %-46s %8.3f   target %s %-4s %-6s%s\n", l, v, op, t, ok ? "met" : "MISSED", peak
  }'
}
w() { echo "${WALL[$1]}"; }
over() { awk -v a="$(w "$1")" -v b="$(w "$2")" 'BEGIN { print a / b }'; }
ratio "velliqor / yardstick-a (wall)" "$(over velliqor-50k yardstick-a)" "<=" 0.6 velliqor-50k
ratio "velliqor / wc -l (wall)" "$(over velliqor-50k wc-l)" "<=" 1.3 velliqor-50k
ratio "velliqor-gzip / yardstick-b (wall)" "$(over velliqor-gzip yardstick-b)" "<=" 0.5 velliqor-gzip
ratio "velliqor-xz / yardstick-xz (wall)" "$(over velliqor-xz yardstick-xz)" "<=" 1.1 velliqor-xz
ratio "velliqor-xz-t0 / xz -dc -T1 (wall)" "$(over velliqor-xz-t0 xz-t1-dc)" "<=" 0.6 velliqor-xz-t0
ratio "velliqor-bz2 / yardstick-bz2 (wall)" "$(over velliqor-bz2 yardstick-bz2)" "<=" 1.1 velliqor-bz2
ratio "velliqor-bz2 / lbzip2 -dc -n 2 (wall)" "$(over velliqor-bz2 lbzip2-n2-dc)" "<=" 1.1 velliqor-bz2
ratio "velliqor-bz2 / bzip2 -dc (wall)" "$(over velliqor-bz2 bzip2-dc)" "<=" 0.6 velliqor-bz2
ratio "velliqor-zst / yardstick-zst (wall)" "$(over velliqor-zst yardstick-zst)" "<=" 1.1 velliqor-zst
ratio "velliqor-zst / zstd -dc (wall)" "$(over velliqor-zst zstd-dc)" "<=" 1.0 velliqor-zst
ratio "velliqor-rotated / yardstick-isal-rotated (wall)" "$(over velliqor-rotated yardstick-isal-rotated)" "<=" 0.6 velliqor-rotated
ratio "velliqor-2M / velliqor-50k (lines/s)" "$(over velliqor-50k velliqor-2M)" ">=" 0.5 velliqor-2M
for name in velliqor-50k velliqor-gzip velliqor-xz velliqor-bz2 velliqor-zst; do
  ratio "$name peak MiB" "$(awk -v r="${RSS[$name]}" 'BEGIN { print r / 1024 }')" "<=" 32
done
ratio "velliqor-rotated peak MiB" "$(awk -v r="${RSS[velliqor-rotated]}" 'BEGIN { print r / 1024 }')" "<=" 64
awk -v r="${RSS[velliqor-xz-t0]}" \
  'BEGIN { printf "  %-46s %8.1f   (liblzma threaded, within its 256 MiB limit)\n", "velliqor-xz-t0 peak MiB", r / 1024 }'
awk -v v="$(over velliqor-gzip yardstick-isal)" \
  'BEGIN { printf "  %-46s %8.3f   (ISA-L inflating alone, one core)\n", "velliqor-gzip / yardstick-isal (wall)", v }'
if [ "$skip_goaccess" -eq 0 ]; then
  awk -v a="$(w goaccess)" -v b="$(w velliqor-50k)" \
    'BEGIN { printf "  %-46s %8.1f   (how many times longer GoAccess takes)\n", "goaccess / velliqor (wall)", a / b }'
fi

echo
measure_engines
echo
measure_site_search

if [ "$checks_failed" -ne 0 ]; then
  echo "compare.sh: some counts differ from what the generator wrote (see checks)" >&2
  exit 1
fi
before_table
