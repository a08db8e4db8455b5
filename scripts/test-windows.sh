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
# The GUI suite's windows go to an X display of the stage's own.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$scratch/display" 2>/dev/null &
xvfb=$!
stop_wine() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$scratch"
}
trap stop_wine EXIT
while [ ! -s "$scratch/display" ]; do sleep 0.1; done
display=$(cat "$scratch/display")
export DISPLAY=:$display
# Wine's helper processes live as long as its server: started here, before any test, they hold
# no test's output pipe, and the persistent server spares each test the prefix's start-up.
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
bash "$root/tests/win32/desktop_prefix.sh"
# A test is run a second time only when its first run fails: one start in some thousands of a
# Wine process dies at once without output under heavy load, and a real failure fails twice.
ctest --test-dir "$dir" --output-on-failure --parallel "$(nproc)" --timeout 300 \
  --repeat until-pass:2
