#!/usr/bin/env bash
# Times zipping and unzipping a 5 GiB sparse file (zeros with a few marks, one across the 4 GiB
# boundary) with `tolvane zip` (its default threads, and -j 1: the one zlib stream) and
# `tolvane unzip`, Info-ZIP zip -9/unzip and bsdtar at level 9, and reports each one's wall time
# and peak memory; every extraction is compared with the source.
#
# Usage: bench/large_file.sh [--build DIR] [--folder DIR] [--runs N] [--tools "T..."]
#   --build DIR   build tree holding app/tolvane (default: ROOT/build)
#   --folder DIR  where the sparse file, the archives and one extracted copy go (default: a new
#                 folder under $TMPDIR, removed at the end); needs 6 GiB free
#   --runs N      timed runs per tool and direction, interleaved; medians are printed (default 1)
#   --tools "T.." the tools to run, of tolvane tolvane-j1 infozip bsdtar (default: all)
# Exits 1 when a tool fails or an extraction differs, 77 when a program is missing.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
folder=
runs=1
tools="tolvane tolvane-j1 infozip bsdtar"
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --folder) folder=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --tools) tools=$2; shift 2 ;;
    *) sed -n '6,12p' "$0" >&2; exit 2 ;;
  esac
done
tolvane=$build/app/tolvane
[ -x "$tolvane" ] || { echo "large_file.sh: $tolvane is missing; build first" >&2; exit 77; }
for program in zip unzip bsdtar cmp /usr/bin/time; do
  command -v "$program" > /dev/null || { echo "large_file.sh: $program is missing" >&2; exit 77; }
done
if [ -z "$folder" ]; then
  folder=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-large-XXXXXX")
  trap 'rm -rf "$folder"' EXIT
fi
mkdir -p "$folder/out"
cd "$folder"

size=$((5 << 30))
rm -f big.bin
truncate -s "$size" big.bin
mark() { printf '%s' "$2" | dd of=big.bin bs=1 seek="$1" conv=notrunc status=none; }
mark 0 'the first bytes'
mark $((0xFFFFFFF8)) 'across the 4 GiB boundary'
mark $((size - 9)) 'the last'

# timed NAME COMMAND...: runs the command and appends "seconds KiB" of the run to NAME.times.
timed() {
  local name=$1; shift
  /usr/bin/time -f '%e %M' -o "$folder/one.time" "$@" || { echo "$name failed" >&2; exit 1; }
  cat "$folder/one.time" >> "$folder/$name.times"
}
median() { sort -n | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# Each tool zips big.bin into TOOL.zip beside it and unzips that into out/.
run_tool() {
  case $1 in
    tolvane)
      timed zip_tolvane "$tolvane" zip -f big.bin
      mv big.zip tolvane.zip
      cp tolvane.zip out/big.zip
      (cd out && timed unzip_tolvane "$tolvane" unzip -f big.zip)
      rm out/big.zip ;;
    tolvane-j1)
      timed zip_tolvane-j1 "$tolvane" zip -f -j 1 big.bin
      mv big.zip tolvane-j1.zip
      cp tolvane-j1.zip out/big.zip
      (cd out && timed unzip_tolvane-j1 "$tolvane" unzip -f big.zip)
      rm out/big.zip ;;
    infozip)
      rm -f infozip.zip
      timed zip_infozip zip -q -9 infozip.zip big.bin
      (cd out && timed unzip_infozip unzip -q -o ../infozip.zip) ;;
    bsdtar)
      rm -f bsdtar.zip
      timed zip_bsdtar bsdtar --format zip --options zip:compression-level=9 -cf bsdtar.zip big.bin
      (cd out && timed unzip_bsdtar bsdtar -xf ../bsdtar.zip) ;;
  esac
}

rm -f ./*.times
for _ in $(seq "$runs"); do
  for tool in $tools; do
    run_tool "$tool"
    cmp out/big.bin big.bin || { echo "$tool: the extracted file differs" >&2; exit 1; }
    rm -f out/big.bin
  done
done

echo "== 5 GiB sparse file ($size bytes), $runs run(s), medians"
printf '%-10s %9s %9s %12s | %9s %9s\n' tool "zip s" "zip MiB" "archive" "unzip s" "unzip MiB"
for tool in $tools; do
  zs=$(cut -d' ' -f1 "zip_$tool.times" | median)
  zm=$(cut -d' ' -f2 "zip_$tool.times" | median)
  us=$(cut -d' ' -f1 "unzip_$tool.times" | median)
  um=$(cut -d' ' -f2 "unzip_$tool.times" | median)
  printf '%-10s %9s %9.1f %12s | %9s %9.1f\n' "$tool" "$zs" "$(echo "$zm / 1024" | bc -l)" \
    "$(stat -c %s "$tool.zip")" "$us" "$(echo "$um / 1024" | bc -l)"
done
