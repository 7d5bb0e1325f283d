#!/usr/bin/env bash
# Times velliqor-report on generated logs against the least any reader must
# do (yardsticks that only count lines or only inflate) and against GoAccess,
# and prints a table with the ratios we aim for.
#
#   bench/compare.sh [--lines N] [--runs N] [--skip-goaccess]
#
# Logs go to bench/out/ and are reused while their parameters (in the file
# name) stay the same; delete bench/out/ after changing the generator.
set -euo pipefail

usage() {
  cat <<'EOF'
usage: bench/compare.sh [--lines N] [--runs N] [--skip-goaccess]
  --lines N          lines per generated log (default 10000000)
  --runs N           timed runs per tool, best one kept (default 3)
  --skip-goaccess    leave GoAccess out (it takes minutes on the full log)
Environment: VELLIQOR_BUILD_DIR (default build).
EOF
}

lines=10000000
runs=3
skip_goaccess=0
while [ $# -gt 0 ]; do
  case "$1" in
    --lines) lines=${2:?--lines needs a value}; shift 2 ;;
    --lines=*) lines=${1#*=}; shift ;;
    --runs) runs=${2:?--runs needs a value}; shift 2 ;;
    --runs=*) runs=${1#*=}; shift ;;
    --skip-goaccess) skip_goaccess=1; shift ;;
    -h|--help) usage; exit 0 ;;
    *) echo "compare.sh: unknown option: $1" >&2; usage >&2; exit 2 ;;
  esac
done
[[ "$lines" =~ ^[0-9]+$ && "$lines" -gt 0 ]] || { echo "compare.sh: --lines must be a positive count" >&2; exit 2; }
[[ "$runs" =~ ^[0-9]+$ && "$runs" -gt 0 ]] || { echo "compare.sh: --runs must be a positive count" >&2; exit 2; }

cd "$(dirname "$0")/.."
export LC_ALL=C  # '.' as decimal point in every number we read or print

build=${VELLIQOR_BUILD_DIR:-build}
out=bench/out
mkdir -p "$out"

for tool in /usr/bin/time cc; do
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

yard_a=$out/yardstick-linecount
yard_b=$out/yardstick-inflate
if [ ! -x "$yard_a" ] || [ bench/yardstick/linecount.c -nt "$yard_a" ]; then
  cc -O2 -o "$yard_a" bench/yardstick/linecount.c
fi
if [ ! -x "$yard_b" ] || [ bench/yardstick/inflatecount.c -nt "$yard_b" ]; then
  cc -O2 -o "$yard_b" bench/yardstick/inflatecount.c -lz
fi

# --- logs --------------------------------------------------------------------
seed=1
search_percent=10
# Writes a log once; the file name carries every parameter, and a partial
# file never takes the final name. The .stats file beside it holds what a
# correct reader must count.
make_log() {  # phrases gzip(0|1) -> prints the path
  local phrases=$1 gzip=$2
  local path="$out/access-l${lines}-p${phrases}-s${search_percent}-seed${seed}.log"
  local extra=()
  if [ "$gzip" -eq 1 ]; then path="$path.gz"; extra=(--gzip); fi
  if [ ! -s "$path" ]; then
    echo "  generating $path" >&2
    local start=$EPOCHREALTIME
    "$loggen" --lines "$lines" --phrases "$phrases" --search-percent "$search_percent" \
      --seed "$seed" --stats "${extra[@]}" -o "$path.partial" 2>"$path.stats.partial"
    mv "$path.stats.partial" "$path.stats"
    mv "$path.partial" "$path"
    awk -v s="$start" -v e="$EPOCHREALTIME" -v b="$(stat -c %s "$path")" \
      'BEGIN { printf "    %.1f s, %.0f MB written\n", e - s, b / 1e6 }' >&2
  fi
  echo "$path"
}

echo "== logs ($lines lines each)"
log50k=$(make_log 50000 0)
log50k_gz=$(make_log 50000 1)
log2m=$(make_log 2000000 0)
for log in "$log50k" "$log50k_gz" "$log2m"; do printf '  %14s  %s\n' "$(stat -c %s "$log")" "$log"; done

# --- timing ------------------------------------------------------------------
declare -A WALL RSS NLINES NBYTES CMD
order=()
timing_file=$(mktemp)
trap 'rm -f "$timing_file"' EXIT

# Runs the command once untimed (page cache warm, its output kept in
# $out/NAME.out/.err for the checks), then `runs` times under GNU time: the
# best wall time counts; peak RSS is the largest seen. Wall time comes from
# bash's microsecond clock, since GNU time prints only hundredths.
measure() {  # name lines bytes command...
  local name=$1 nlines=$2 nbytes=$3
  shift 3
  echo "  \$ $* > /dev/null"
  "$@" >"$out/$name.out" 2>"$out/$name.err" </dev/null
  local best="" peak=0 r start end wall rss
  for ((r = 1; r <= runs; r++)); do
    start=$EPOCHREALTIME
    /usr/bin/time -f '%e %M' -o "$timing_file" "$@" >/dev/null 2>/dev/null </dev/null
    end=$EPOCHREALTIME
    wall=$(awk -v s="$start" -v e="$end" 'BEGIN { printf "%.4f", e - s }')
    rss=$(awk '{ v = $2 } END { print v }' "$timing_file")
    echo "      run $r: ${wall} s, ${rss} KiB"
    if [ -z "$best" ] || awk -v a="$wall" -v b="$best" 'BEGIN { exit !(a < b) }'; then best=$wall; fi
    if [ "$rss" -gt "$peak" ]; then peak=$rss; fi
  done
  WALL[$name]=$best
  RSS[$name]=$peak
  NLINES[$name]=$nlines
  NBYTES[$name]=$nbytes
  CMD[$name]="$*"
  order+=("$name")
}

size_of() { stat -c %s "$1"; }

goaccess_args=()
for panel in VISITORS REQUESTS REQUESTS_STATIC NOT_FOUND HOSTS OS BROWSERS VISIT_TIMES \
             VIRTUAL_HOSTS REFERRERS REFERRING_SITES STATUS_CODES REMOTE_USER CACHE_STATUS \
             GEO_LOCATION MIME_TYPE TLS_TYPE; do
  goaccess_args+=("--ignore-panel=$panel")
done

echo "== timing (best of $runs, after one warm-up run each)"
measure velliqor-50k "$lines" "$(size_of "$log50k")" "$report" "$log50k"
measure wc-l "$lines" "$(size_of "$log50k")" wc -l "$log50k"
measure yardstick-a "$lines" "$(size_of "$log50k")" "$yard_a" "$log50k"
measure velliqor-gzip "$lines" "$(size_of "$log50k_gz")" "$report" "$log50k_gz"
measure yardstick-b "$lines" "$(size_of "$log50k_gz")" "$yard_b" "$log50k_gz"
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
for run in velliqor-50k:$log50k velliqor-gzip:$log50k_gz velliqor-2M:$log2m; do
  name=${run%%:*}
  log=${run#*:}
  check "$name keys" "$(stat_value "$log" 'distinct (phrase, offset)')" "$(report_keys "$name")"
  check "$name hits" "$(stat_value "$log" 'search lines')" "$(report_hits "$name")"
done
echo "  velliqor-50k says: $(tail -n 1 "$out/velliqor-50k.err")"

# --- table -------------------------------------------------------------------
echo
echo "== results: $lines lines; MB = 10^6 bytes of the file as stored (gzip: compressed)"
printf '%-14s %9s %10s %14s %10s\n' tool "wall s" "MB/s" "lines/s" "peak MiB"
for name in "${order[@]}"; do
  awk -v n="$name" -v w="${WALL[$name]}" -v b="${NBYTES[$name]}" -v l="${NLINES[$name]}" -v r="${RSS[$name]}" \
    'BEGIN { printf "%-14s %9.3f %10.1f %14.0f %10.1f\n", n, w, b / 1e6 / w, l / w, r / 1024 }'
done

echo
echo "== ratios"
ratio() {  # label value target-op target
  awk -v l="$1" -v v="$2" -v op="$3" -v t="$4" 'BEGIN {
    ok = (op == "<=") ? (v <= t) : (v >= t)
    printf "  %-44s %8.3f   target %s %s   %s\n", l, v, op, t, ok ? "met" : "MISSED"
  }'
}
w() { echo "${WALL[$1]}"; }
ratio "velliqor / yardstick-a (wall)" "$(awk -v a="$(w velliqor-50k)" -v b="$(w yardstick-a)" 'BEGIN { print a / b }')" "<=" 1.25
ratio "velliqor-gzip / yardstick-b (wall)" "$(awk -v a="$(w velliqor-gzip)" -v b="$(w yardstick-b)" 'BEGIN { print a / b }')" "<=" 1.1
ratio "velliqor-2M / velliqor-50k (lines/s)" "$(awk -v a="$(w velliqor-50k)" -v b="$(w velliqor-2M)" 'BEGIN { print a / b }')" ">=" 0.5
ratio "velliqor peak MiB on the 50k log" "$(awk -v r="${RSS[velliqor-50k]}" 'BEGIN { print r / 1024 }')" "<=" 30
if [ "$skip_goaccess" -eq 0 ]; then
  awk -v a="$(w goaccess)" -v b="$(w velliqor-50k)" \
    'BEGIN { printf "  %-44s %8.1f   (how many times longer GoAccess takes)\n", "goaccess / velliqor (wall)", a / b }'
fi

if [ "$checks_failed" -ne 0 ]; then
  echo "compare.sh: some counts differ from what the generator wrote (see checks)" >&2
  exit 1
fi
