#!/usr/bin/env bash
# Installs what is missing, builds (a warning in src/ fails the build), and
# runs every test twice: in a normal optimised build and in a build with
# AddressSanitizer + UBSan; then the tests of the code that shares data
# between threads (the engine's and the window's load, the stream readers)
# once more under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
jobs=$(nproc)

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELLIQOR_WERROR=ON
cmake --build build -j "$jobs"
(cd build && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j "$jobs")

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLIQOR_SANITIZE=ON -DVELLIQOR_BENCH=OFF -DVELLIQOR_WERROR=ON
cmake --build build-asan -j "$jobs"
(cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
  UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$jobs")

# Qt itself is not built with ThreadSanitizer: its internals are suppressed.
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELLIQOR_TSAN=ON -DVELLIQOR_BENCH=OFF -DVELLIQOR_WERROR=ON
cmake --build build-tsan -j "$jobs" --target engine_tests ui_main_tests streams_tests
# The inflater's cases read a byte at a time on one thread: minutes under
# ThreadSanitizer with nothing shared to check, so they are left out here.
(cd build-tsan && QT_QPA_PLATFORM=offscreen TSAN_OPTIONS="suppressions=$PWD/../tests/ui/tsan.supp halt_on_error=1" \
  GTEST_FILTER='-TZLibStream.*' ctest --output-on-failure -j "$jobs" -R '^(engine_tests|ui_main_tests|streams_tests)$')
