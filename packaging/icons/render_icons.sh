#!/usr/bin/env bash
# Renders the hicolor PNG icons from the SVG master beside this script (needs rsvg-convert,
# from librsvg2-bin). The PNGs are committed; run this again after changing tolvane.svg.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
for size in 16 32 48 256; do
  rsvg-convert --width "$size" --height "$size" "$here/tolvane.svg" -o "$here/tolvane_$size.png"
done
