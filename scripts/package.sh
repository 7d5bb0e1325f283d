#!/usr/bin/env bash
# Builds a Release build and the Debian package of it:
#   bash scripts/package.sh            writes build/velliqor_<version>_<arch>.deb
#   bash scripts/package.sh DIR        the same in the build folder DIR
# Install it with: apt install ./build/velliqor_<version>_<arch>.deb
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

# dpkg-shlibdeps (dpkg-dev) and file work out the package's Depends.
bash scripts/install-deps.sh dpkg-dev file
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build" -j "$(nproc)" --target velliqor velliqor-report
(cd "$build" && cpack -G DEB)
ls -l "$build"/velliqor_*.deb
