# shellcheck shell=bash
# Sourced by the scripts that show real windows of Windows programs under Wine: a fresh prefix in
# a scratch folder, an X display of their own, the prefix's persistent server with its helper
# processes started before anything else runs (they would hold a test's output pipe open), and
# the virtual desktop and fonts of desktop_prefix.sh. All of it goes when the sourcing script
# exits. Usage: . wine_desktop_session.sh SCREEN [DESKTOP]   (sizes as WIDTHxHEIGHT)
wine_session_scratch=$(mktemp -d)
export WINEPREFIX=$wine_session_scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
# The framebuffer in a file too, wine_session_screen, which is the screen itself to read.
Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -fbdir "$wine_session_scratch" \
  3>"$wine_session_scratch/display" 2>/dev/null &
# shellcheck disable=SC2034  # for the scripts that source this one
wine_session_screen=$wine_session_scratch/Xvfb_screen0
wine_session_xvfb=$!
stop_wine_session() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  kill "$wine_session_xvfb" 2>/dev/null || true
  rm -rf "$wine_session_scratch"
}
trap stop_wine_session EXIT
while [ ! -s "$wine_session_scratch/display" ]; do sleep 0.1; done
DISPLAY=:$(cat "$wine_session_scratch/display")
export DISPLAY
mkdir -p "$WINEPREFIX"
/usr/lib/wine/wineserver -p
/usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
bash "$(dirname "${BASH_SOURCE[0]}")/desktop_prefix.sh" ${2:+"$2"}
