#!/usr/bin/env bash
# Installs what is missing, builds, and runs velliqor-report on a small
# generated sample log (the window program arrives later).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"

sample=build/sample.log
build/bench/velliqor-loggen --lines 20000 --output "$sample"
build/src/cli/velliqor-report "$sample" > build/sample.report
echo "The twenty highest scores in $sample:"
head -n 20 build/sample.report
