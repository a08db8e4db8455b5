#!/usr/bin/env bash
# Builds the Windows program for both widths with mingw-w64: installs the cross compilers, NSIS
# and Wine first, then builds from the same sources the 32-bit tree DIR/x86 and the 64-bit tree
# DIR/x64, each with its program at DIR/x86/tolvane.exe and DIR/x64/tolvane.exe and its test
# suites. DIR ends up holding also the installer of both widths, DIR/tolvane-VERSION-setup.exe,
# and the portable DIR/tolvane-VERSION-x86-portable.zip and DIR/tolvane-VERSION-x64-portable.zip.
# Usage: build-windows.sh DIR [cmake options...]   (the options go to both trees)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
bash "$root/scripts/install-deps.sh" windows
mkdir -p "$dir"
dir=$(realpath "$dir")

build() {  # build WIDTH [cmake options...]   (WIDTH: x86 or x64, a preset windows-WIDTH)
  local tree=$dir/$1 width=$1
  shift
  cmake -S "$root" --preset "windows-$width" -B "$tree" "$@"
  cmake --build "$tree" --parallel "$(nproc)"
  cp "$tree/app/tolvane.exe" "$tree/tolvane.exe"
  (cd "$tree" && cpack >/dev/null)
  cp "$tree"/tolvane-*-portable.zip "$dir/"
}
# The 32-bit tree first: the installer, which the 64-bit tree makes, takes its program.
build x86 "$@"
build x64 -DTOLVANE_X86_BUILD="$dir/x86" "$@"
cp "$dir"/x64/tolvane-*-setup.exe "$dir/"
