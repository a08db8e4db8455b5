#!/usr/bin/env bash
# Builds the Windows program and its test suites with mingw-w64 and runs them under Wine in a
# fresh prefix of its own, which is removed afterwards with its server.
# Usage: test-windows.sh [BUILD_DIR [cmake options...]]   (default: build-windows beside the
# sources; -DTOLVANE_LINUX_PEER=PATH adds a Linux tolvane to the interop test)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-windows}
shift || true
bash "$root/scripts/build-windows.sh" "$dir" -DTOLVANE_WERROR=ON "$@"

# The GUI suite's windows go to an X display of the stage's own.
# shellcheck source=tests/win32/wine_desktop_session.sh
. "$root/tests/win32/wine_desktop_session.sh" 1280x1024
# The preset runs a test a second time only when its first run fails: one start in some
# thousands of a Wine process dies at once without output under heavy load, and a real failure
# fails twice.
ctest --preset windows --test-dir "$dir" --parallel "$(nproc)"
