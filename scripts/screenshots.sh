#!/usr/bin/env bash
# Starts the window program's screens under Xvfb with a generated sample log
# loaded and writes PNG pictures of the main window (also with its chart
# pane), the Filters, Engines and Date range dialogs, the engine row editor
# and the About box into build/screenshots/.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/install-deps.sh
for p in xvfb xauth; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing="${missing:-} $p"
done
if [ -n "${missing:-}" ]; then
  apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $missing
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build -j "$(nproc)" --target velliqor-shots velliqor-loggen

mkdir -p build/screenshots
build/bench/velliqor-loggen --lines 50000 --days 120 --output build/screenshots/sample.log
xvfb-run -a -s "-screen 0 1280x800x24" build/tests/ui/shots/velliqor-shots build/screenshots/sample.log build/screenshots
