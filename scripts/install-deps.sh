#!/usr/bin/env bash
# Installs the Debian packages Tolvane needs, only those that are missing.
# Usage: install-deps.sh run|test|windows
#   run: build and start; test: also every test tool and the Windows build under Wine;
#   windows: the cross compilers, zlib for Windows, NSIS and Wine alone.
set -euo pipefail
mode=${1:-run}

# Both widths of the Windows program: the i686 and x86-64 cross compilers (zlib for both is in
# libz-mingw-w64-dev), and Wine for both, the 32-bit half (wine32) from the i386 architecture.
windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
                  g++-mingw-w64-i686-posix binutils-mingw-w64-i686 mingw-w64-tools
                  libz-mingw-w64-dev nsis wine wine64 wine32:i386 fonts-wine googletest xvfb xauth)
packages=(build-essential cmake ninja-build pkg-config zlib1g-dev qt6-base-dev xvfb xauth
          x11-apps netpbm)
if [ "$mode" = windows ]; then
  packages=("${windows_packages[@]}")
fi
if [ "$mode" = test ]; then
  packages+=(libgtest-dev libgmock-dev libbenchmark-dev
             zip unzip p7zip-full libarchive-tools python3 time valgrind pigz
             clang libclang-rt-14-dev clang-format clang-tidy shellcheck git
             appstream desktop-file-utils dpkg-dev fakeroot file librsvg2-bin man-db mandoc
             lintian xdg-utils libglib2.0-bin shared-mime-info xdotool x11-utils openbox
             "${windows_packages[@]}")
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
if [[ " ${missing[*]} " == *:i386\ * ]] && ! dpkg --print-foreign-architectures | grep -qx i386; then
  $sudo dpkg --add-architecture i386
fi
$sudo apt-get update
$sudo apt-get install -y --no-install-recommends "${missing[@]}"
