#!/usr/bin/env bash
# Builds the fuzz targets with clang, libFuzzer, ASan and UBSan (the preset
# fuzz), and runs one or all of them: every target that tests/fuzz/ builds,
# as the build lists them in build-fuzz/tests/fuzz/targets.txt.
#   bash scripts/fuzz.sh                 every target, 10 minutes each
#   bash scripts/fuzz.sh loader 60       one target for 60 seconds
# Each target starts from its saved inputs in tests/corpus/<target>; what it
# learns goes to build-fuzz/corpus/<target>, crashes to build-fuzz/findings/,
# the whole output to build-fuzz/logs/.
# A finding, once fixed, is copied into tests/corpus/<target> so that the
# test command replays it from then on.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${2:-600}

bash scripts/install-deps.sh clang libclang-rt-14-dev
cmake --preset fuzz
if [ $# -ge 1 ]; then
  targets=("$1")
else
  mapfile -t targets < build-fuzz/tests/fuzz/targets.txt
fi
cmake --build --preset fuzz -j "$(nproc)" --target "${targets[@]/#/fuzz_}"

status=0
for target in "${targets[@]}"; do
  work=build-fuzz/corpus/$target
  findings=build-fuzz/findings/$target
  mkdir -p "$work" "$findings" build-fuzz/logs
  echo "== $target: $seconds s"
  # Warnings of the settings code would flood the log; libFuzzer keeps its
  # own reports on a copy of standard error.
  UBSAN_OPTIONS=print_stacktrace=1 "build-fuzz/tests/fuzz/fuzz_$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -close_fd_mask=2 \
    -print_final_stats=1 -artifact_prefix="$findings/" \
    "$work" "tests/corpus/$target" > "build-fuzz/logs/$target.log" 2>&1 || status=1
  tail -n 12 "build-fuzz/logs/$target.log"
done
exit $status
