#!/usr/bin/env bash
# Installs what is missing, builds, and starts the window program (without a
# display: runs velliqor-report on a small generated sample log).
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)"

if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  exec build/src/app/velliqor
fi
# No display: show what the engine makes of a generated sample instead.
sample=build/sample.log
build/bench/velliqor-loggen --lines 20000 --output "$sample"
build/src/cli/velliqor-report "$sample" > build/sample.report
echo "No display to open the window on; the twenty highest scores in $sample:"
head -n 20 build/sample.report
