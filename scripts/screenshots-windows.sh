#!/usr/bin/env bash
# Makes the README's pictures of the Windows program under Wine: docs/screenshots/
# windows-main-dialog.png, windows-system-menu.png (the title-bar menu with the About entry) and
# windows-about-box.png, from tolvane.exe in a virtual desktop on a virtual X display. The
# windows are opened with mouse clicks, as a user would. Usage: screenshots-windows.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/build-windows.sh" "$build" >/dev/null
out=$root/docs/screenshots
mkdir -p "$out"

size=640x480
# shellcheck source=tests/win32/wine_desktop_session.sh
. "$root/tests/win32/wine_desktop_session.sh" "$size" "$size"

# The window captioned $1 alone: in a virtual desktop each window is an X window of its own.
shoot_window() {
  xwd -id "$(timeout 30 xdotool search --sync --name "^$1\$" | head -n 1)" -silent |
    xwdtopnm 2>/dev/null |
    pnmtopng >"$out/$2"
}
# The screen, cut to what is not the desktop's background around the windows at its top left.
shoot_screen() {
  xwd -root -silent | xwdtopnm 2>/dev/null | pnmcrop -bg-corner=bottomright -right -bottom 2>/dev/null |
    pnmtopng >"$out/$1"
}
/usr/lib/wine/wine64 "$build/tolvane.exe" </dev/null >/dev/null 2>&1 &
timeout 30 xdotool search --sync --name '^Tolvane$' >/dev/null
sleep 1
shoot_window Tolvane windows-main-dialog.png
# The system menu opens from the icon at the left of the title bar; About Tolvane... is its last
# entry, below the one Wine adds (About Wine).
xdotool mousemove 10 10 click 1
sleep 1
shoot_screen windows-system-menu.png
xdotool mousemove 60 190 click 1
sleep 1
shoot_window "About Tolvane" windows-about-box.png
