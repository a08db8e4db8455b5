#!/usr/bin/env bash
# Makes the README's pictures of the Windows program under Wine: docs/screenshots/
# windows-main-dialog.png, windows-system-menu.png (the title-bar menu with the About entry) and
# windows-about-box.png, from tolvane.exe in a virtual desktop on a virtual X display. The
# windows are opened with the mouse and the keyboard, as a user would, and each picture is the
# screen itself, read from the X server's framebuffer. Usage: screenshots-windows.sh [BUILD_DIR]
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

# "X Y WIDTH HEIGHT" of the window captioned $1; in a virtual desktop each window is an X
# window of its own, frame included, which Wine draws.
place_of() {
  xwininfo -id "$(timeout 30 xdotool search --sync --name "^$1\$" | head -n 1)" | awk -F: '
    /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /Width/ { w = $2 } /Height/ { h = $2 }
    END { print x + 0, y + 0, w + 0, h + 0 }'
}
# The screen around the rectangles "X Y WIDTH HEIGHT" ($2...), with a margin of 12 pixels, saved
# as $1.
shoot() {
  local name=$1 left=100000 top=100000 right=0 bottom=0 x y w h
  shift
  for rect in "$@"; do
    read -r x y w h <<<"$rect"
    left=$((x < left ? x : left)) top=$((y < top ? y : top))
    right=$((x + w > right ? x + w : right)) bottom=$((y + h > bottom ? y + h : bottom))
  done
  left=$((left > 12 ? left - 12 : 0)) top=$((top > 12 ? top - 12 : 0))
  right=$((right + 12 < ${size%x*} ? right + 12 : ${size%x*}))
  bottom=$((bottom + 12 < ${size#*x} ? bottom + 12 : ${size#*x}))
  xwdtopnm "$wine_session_screen" 2>/dev/null | pnmdepth 255 |
    pnmcut "$left" "$top" $((right - left)) $((bottom - top)) |
    pnmtopng >"$out/$name"
}
/usr/lib/wine/wine64 "$build/x64/tolvane.exe" </dev/null >/dev/null 2>&1 &
main=$(place_of Tolvane)
read -r x y w h <<<"$main"
sleep 1
xdotool mousemove 0 0
shoot windows-main-dialog.png "$main"
# The system menu opens from the icon at the left of the title bar and hangs below it; About
# Tolvane... is its last entry, below the one Wine adds (About Wine).
xdotool mousemove $((x + 10)) $((y + 10)) click 1
sleep 1
shoot windows-system-menu.png "$main" "$x $y $w $((h + 200))"
xdotool key Up Return
about=$(place_of "About Tolvane")
sleep 1
xdotool mousemove 0 0
shoot windows-about-box.png "$main" "$about"
