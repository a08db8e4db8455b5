#!/usr/bin/env bash
# Makes the README's screenshots of the Linux dialog, docs/screenshots/main-dialog.png,
# success-box.png, about-box.png and the desktop's extract-all-box.png: the screen of a virtual
# X server with the openbox window manager, read from its framebuffer while the screen suite
# drives the real program (tests/screen/dialog_screen_test.sh). Usage: screenshots.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-screenshots}
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/build.sh" dev "$build" -DTOLVANE_BUILD_BENCH=OFF >/dev/null
mkdir -p "$root/docs/screenshots"
TOLVANE_SCREENSHOTS=$root/docs/screenshots \
  bash "$root/tests/screen/dialog_screen_test.sh" "$build/app/tolvane" openbox
