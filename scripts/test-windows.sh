#!/usr/bin/env bash
# Builds the Windows program of both widths and their test suites with mingw-w64 and runs them
# under Wine in a fresh prefix of its own, which is removed afterwards with its server: the
# 64-bit tree's suites, the packages' test among them, then the 32-bit tree's.
# Usage: test-windows.sh [BUILD_DIR [cmake options...]]   (default: build-windows beside the
# sources; -DTOLVANE_LINUX_PEER=PATH adds a Linux tolvane to the interop tests)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-windows}
shift || true
bash "$root/scripts/build-windows.sh" "$dir" -DTOLVANE_WERROR=ON "$@"
dir=$(realpath "$dir")

# The GUI suites' windows go to an X display of the stage's own.
# shellcheck source=tests/win32/wine_desktop_session.sh
. "$root/tests/win32/wine_desktop_session.sh" 1280x1024
# The presets run a test a second time only when its first run fails: one start in some
# thousands of a Wine process dies at once without output under heavy load, and a real failure
# fails twice. Both widths run even when the first fails.
failed=0
for width in x64 x86; do
  echo "== the $width program's suites =="
  (cd "$root" && ctest --preset "windows-$width" --test-dir "$dir/$width" --parallel "$(nproc)") ||
    failed=1
done
exit "$failed"
