#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need,
# and any named on the command line; does nothing when they are all there.
set -euo pipefail

packages=(
  cmake ninja-build g++ pkg-config
  zlib1g-dev libisal-dev liblzma-dev libbz2-dev libzstd-dev qt6-base-dev qt6-svg-dev
  # the charts; their CMake files need Qt's OpenGL ones, which the charts' package does not pull in
  qt6-charts-dev libqt6opengl6-dev
  xz-utils bzip2 zstd
  libgtest-dev libbenchmark-dev
  # the layout check of the sources
  clang-format
  # the install test's validators of the desktop entry, metainfo and manual pages
  desktop-file-utils appstream man-db groff-base shared-mime-info
  # the Dask driver's test: Debian's Python with Dask on a local cluster
  python3-dask python3-distributed
  "$@"
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO=sudo
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
