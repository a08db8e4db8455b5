#!/usr/bin/env bash
# Installs the Debian packages Tolvane needs, only those that are missing.
# Usage: install-deps.sh run|test   (run: build and start; test: also every test tool)
set -euo pipefail
mode=${1:-run}

packages=(build-essential cmake ninja-build pkg-config zlib1g-dev qt6-base-dev xvfb xauth)
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev
             zip unzip p7zip-full libarchive-tools python3 time valgrind
             clang libclang-rt-14-dev
             appstream desktop-file-utils dpkg-dev fakeroot file librsvg2-bin man-db mandoc)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
