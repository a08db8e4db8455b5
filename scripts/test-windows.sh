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

scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
stop_wine() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_wine EXIT
# Wine's helper processes live as long as its server: started here, before any test, they hold
# no test's output pipe, and the persistent server spares each test the prefix's start-up.
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
# A test is run a second time only when its first run fails: one start in some thousands of a
# Wine process dies at once without output under heavy load, and a real failure fails twice.
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 300 \
  --repeat until-pass:2
