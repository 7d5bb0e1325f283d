#!/usr/bin/env bash
# Rewrites the golden files, the whole outputs that the tests pin byte for
# byte, from what the release build gives: velliqor-report's output in each
# format, piped and on a terminal (tests/cli/sample.*, tests/cli/hostile.*
# but the log), and the export writers' (tests/results/export/table.*).
#   bash scripts/regen-golden.sh
# Each test that compares with a golden file writes it instead when
# VELLIQOR_REGENERATE_GOLDEN is set; the tests then run again as usual, so
# that every other check that reads the files passes too. Read the change
# with git diff before committing it: nothing should change but what you meant.
set -euo pipefail
cd "$(dirname "$0")/.."

suites=(cli/cli_tests results/results_tests)

cmake --preset release > /dev/null
cmake --build --preset release -j "$(nproc)" --target "${suites[@]##*/}"
for suite in "${suites[@]}"; do
  # A check that read a file before its test rewrote it may fail here: the
  # run below tells.
  VELLIQOR_REGENERATE_GOLDEN=1 "build/tests/$suite" > /dev/null || true
done
for suite in "${suites[@]}"; do
  "build/tests/$suite" --gtest_brief=1
done
