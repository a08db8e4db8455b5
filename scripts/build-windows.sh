#!/usr/bin/env bash
# Builds the Windows program with mingw-w64: installs the cross compilers, NSIS and Wine first,
# then configures and builds DIR, which ends up holding DIR/tolvane.exe, the installer
# DIR/tolvane-VERSION-setup.exe and the portable DIR/tolvane-VERSION-portable.zip.
# Usage: build-windows.sh DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1; shift
bash "$root/scripts/install-deps.sh" windows
cmake -S "$root" --preset windows -B "$dir" "$@"
cmake --build "$dir" --parallel "$(nproc)"
cp "$dir/app/tolvane.exe" "$dir/tolvane.exe"
(cd "$dir" && cpack)
