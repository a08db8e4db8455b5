#!/usr/bin/env bash
# Renders the hicolor PNG icons from the SVG masters beside this script (needs rsvg-convert,
# from librsvg2-bin): 16 pixels from tolvane_small.svg, which lays the design on whole pixels,
# the larger sizes from tolvane.svg. The PNGs are committed; run this after changing a master.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
render() {
  rsvg-convert --width "$2" --height "$2" "$here/$1" -o "$here/tolvane_$2.png"
}
render tolvane_small.svg 16
for size in 32 48 256; do
  render tolvane.svg "$size"
done
