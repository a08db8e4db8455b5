#!/usr/bin/env bash
# Makes the README's screenshots, docs/screenshots/main-dialog.png and about-box.png, from the
# real dialogs on a virtual X display (xvfb-run). Usage: screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-screenshots}
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/build.sh" "$build" -DTOLVANE_BUILD_BENCH=OFF >/dev/null
mkdir -p "$root/docs/screenshots"
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
  "$build/tests/shell/tolvane_screenshots" "$root/docs/screenshots"
