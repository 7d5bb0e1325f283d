#!/usr/bin/env bash
# Installs what is missing, checks that every C++ source is laid out as
# .clang-format says (scripts/check-format.sh), builds (a warning in src/
# fails the build), and runs every test twice: in a normal optimised build
# and in a build with AddressSanitizer + UBSan; then the tests of the code
# that shares data between threads (the engine's and the window's load, the
# stream readers) once more under ThreadSanitizer. Each build is a preset of
# CMakePresets.json (release, asan-ubsan, tsan): its options, what it builds,
# and the tests it runs with their environment are defined there alone.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
bash scripts/check-format.sh
jobs=$(nproc)

for preset in release asan-ubsan tsan; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
