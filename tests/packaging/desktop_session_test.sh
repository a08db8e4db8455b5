#!/usr/bin/env bash
# A scratch desktop session under Xvfb with the package installed into a scratch root: the
# desktop's default for ZIP archives is Tolvane's entry, and `gio open` of an archive extracts
# its first entry beside it and shows the outcome in a message box of a window whose class is
# the entry's StartupWMClass.
# Usage: desktop_session_test.sh BUILD_DIR
# shellcheck source=tests/packaging/packaging_checks.sh
source "$(dirname "$0")/packaging_checks.sh"
build=$1
enter_fresh_scratch
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$TOLVANE_SCRATCH/out" >cpack.log 2>&1 ||
  fail "cpack failed: $(cat cpack.log)"
dpkg -x out/tolvane_*.deb root || fail "dpkg -x failed"
share=$TOLVANE_SCRATCH/root/usr/share
# dpkg's trigger does this on a real install: the cache the desktop reads default apps from.
update-desktop-database "$share/applications" || fail "update-desktop-database failed"

mkdir -p home work
export HOME=$TOLVANE_SCRATCH/home XDG_CONFIG_HOME=$TOLVANE_SCRATCH/home/.config
export XDG_DATA_HOME=$TOLVANE_SCRATCH/home/.local/share XDG_DATA_DIRS=$share:/usr/share
export XDG_RUNTIME_DIR=$TOLVANE_SCRATCH/home/runtime PATH=$TOLVANE_SCRATCH/root/usr/bin:$PATH
mkdir -m 0700 "$XDG_RUNTIME_DIR"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION QT_QPA_PLATFORM WAYLAND_DISPLAY

default=$(xdg-mime query default application/zip)
[ "$default" = "$TOLVANE_APP_ID.desktop" ] || fail "xdg-mime's default for ZIP is '$default'"

printf 'opened from the desktop\n' >work/note.txt
tolvane zip -q work/note.txt || fail "tolvane zip failed"
rm work/note.txt
wm_class=$(desktop_value StartupWMClass "$share/applications/$TOLVANE_APP_ID.desktop")

# The session itself: opens the archive, finds the message box's window, checks its class and
# closes it with Return, every wait bounded.
session() {
  set -euo pipefail
  gio open "$TOLVANE_SCRATCH/work/note.zip" || fail "gio open failed"
  local window="" i
  for ((i = 0; i < 200; i++)); do
    [ -z "$window" ] || break
    sleep 0.05
    for id in $(xdotool search --name '^Tolvane$' 2>/dev/null || true); do
      xprop -id "$id" WM_CLASS 2>/dev/null | grep -q '"tolvane", "'"$wm_class"'"' && window=$id
    done
  done
  [ -n "$window" ] || fail "no window of class $wm_class named Tolvane appeared"
  [ "$(cat "$TOLVANE_SCRATCH/work/note.txt")" = "opened from the desktop" ] ||
    fail "the first entry was not extracted beside the archive"
  xdotool windowfocus --sync "$window" key Return
  for ((i = 0; i < 200; i++)); do
    xdotool search --name '^Tolvane$' >/dev/null 2>&1 || return 0
    sleep 0.05
  done
  fail "the message box did not close on Return"
}
export TOLVANE_SCRATCH wm_class
# xvfb-run starts its command through sh, which passes no exported bash function on.
xvfb-run -a -s '-screen 0 800x600x24' bash -c "$(declare -f fail session); session"
