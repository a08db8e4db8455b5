#!/usr/bin/env bash
# Gives the Wine prefix of WINEPREFIX what real windows need under Xvfb: a virtual desktop, in
# which windows map at once (without a window manager each waits for one) and get title bars,
# and Wine's own fonts, with which the dialog font has the base units it has on Windows. The
# settings hold from the next server on, so the prefix's persistent server is started again,
# with its helper processes, whose output goes nowhere (a test's pipe would stay open).
# Usage: desktop_prefix.sh [WIDTHxHEIGHT]   (default 1024x768)
set -euo pipefail
size=${1:-1024x768}
wine=/usr/lib/wine/wine64
"$wine" reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null >/dev/null 2>&1
"$wine" reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d "$size" /f \
  </dev/null >/dev/null 2>&1
cp /usr/share/wine/fonts/*.ttf /usr/share/wine/fonts/*.fon "$WINEPREFIX/drive_c/windows/Fonts/"
/usr/lib/wine/wineserver -k
/usr/lib/wine/wineserver -p
"$wine" wineboot </dev/null >/dev/null 2>&1
