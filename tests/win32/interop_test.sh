#!/usr/bin/env bash
# Interop of the Windows program under Wine with the Linux peers, both ways: what tolvane.exe
# writes, Info-ZIP unzip, 7z, bsdtar, Python's zipfile and the Linux tolvane extract byte for
# byte under its non-ASCII name and with its time; what they write, tolvane.exe extracts with
# its bytes, time and read-only attribute, and every entry of a tree they write; hostile names
# are refused with nothing written.
# Usage: interop_test.sh TOLVANE_EXE [LINUX_TOLVANE]   (WINEPREFIX set, its server running)
set -euo pipefail
exe=$(realpath "$1")
linux_tolvane=${2:+$(realpath "$2")}
wine=$(cd "$(dirname "$0")" && pwd)/wine.sh
export TZ=Europe/Berlin
scratch=$(mktemp -d)
trap 'chmod -R u+w "$scratch"; rm -rf "$scratch"' EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
windows_tolvane() { "$wine" "$exe" "$@"; }

name='résumé.txt'
stamp='2024-06-01 14:34:56'  # even seconds: DOS times have two-second steps
make_source() {
  mkdir -p "$1"
  { printf 'Curriculum vitae\n'; head -c 70000 /dev/urandom | base64; } >"$1/$name"
  touch -d "$stamp" "$1/$name"
}
expect_same() {  # expect_same TOOL EXTRACTED ORIGINAL [notime]
  if [ ! -f "$2" ]; then fail "$1: $2 missing"; return; fi
  cmp -s "$2" "$3" || fail "$1: bytes of $2 differ"
  if [ "${4:-}" != notime ] && [ "$(stat -c %Y "$2")" != "$(stat -c %Y "$3")" ]; then
    fail "$1: time of $2 is $(date -d @"$(stat -c %Y "$2")") not $stamp"
  fi
}

# tolvane.exe writes, the peers read.
make_source "$scratch/win"
(cd "$scratch/win" && windows_tolvane zip "$name" >/dev/null) || fail "tolvane.exe zip failed"
archive="$scratch/win/résumé.zip"
mkdir -p "$scratch/x"/{unzip,7z,bsdtar,python,linux}
unzip -q "$archive" -d "$scratch/x/unzip" && expect_same unzip "$scratch/x/unzip/$name" "$scratch/win/$name"
# 7-Zip converts DOS times with the zone's offset of today, not of the stored date: its times
# are left out, both ways.
7z x -bd -y -o"$scratch/x/7z" "$archive" >/dev/null && expect_same 7z "$scratch/x/7z/$name" "$scratch/win/$name" notime
bsdtar -xf "$archive" -C "$scratch/x/bsdtar" && expect_same bsdtar "$scratch/x/bsdtar/$name" "$scratch/win/$name"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$archive" "$scratch/x/python" && expect_same python "$scratch/x/python/$name" "$scratch/win/$name" notime
if [ -n "$linux_tolvane" ]; then
  cp "$archive" "$scratch/x/linux/"
  "$linux_tolvane" unzip "$scratch/x/linux/résumé.zip" &&
    expect_same "Linux tolvane" "$scratch/x/linux/$name" "$scratch/win/$name"
fi

# The peers write, tolvane.exe reads; each source is read-only.
make_source "$scratch/src"
chmod a-w "$scratch/src/$name"
peer_archive() {  # peer_archive TOOL ARCHIVE
  case $1 in
    zip) (cd "$scratch/src" && zip -q -X "$2" "$name") ;;
    7z) (cd "$scratch/src" && 7z a -bd -tzip "$2" "$name" >/dev/null) ;;
    bsdtar) (cd "$scratch/src" && bsdtar --format zip -cf "$2" "$name") ;;
    python) (cd "$scratch/src" && python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z: z.write(sys.argv[2])' "$2" "$name") ;;
    linux) (mkdir -p "$scratch/l" && cp -p "$scratch/src/$name" "$scratch/l/" &&
            "$linux_tolvane" zip "$scratch/l/$name" >/dev/null && mv "$scratch/l/résumé.zip" "$2") ;;
  esac
}
tools=(zip 7z bsdtar python)
[ -n "$linux_tolvane" ] && tools+=(linux)
for tool in "${tools[@]}"; do
  out="$scratch/in-$tool"
  mkdir -p "$out"
  peer_archive "$tool" "$out/résumé.zip" || { fail "$tool could not write its archive"; continue; }
  windows_tolvane unzip "$out/résumé.zip" || { fail "tolvane.exe unzip of $tool's archive failed"; continue; }
  timing=""
  [ "$tool" = 7z ] && timing=notime
  expect_same "$tool -> tolvane.exe" "$out/$name" "$scratch/src/$name" $timing
  # Each peer stores the source's mode, whose missing write bit makes the file read-only;
  # Wine shows that attribute as a mode without write permission.
  if [ "$(stat -c %A "$out/$name" | cut -c3)" = w ]; then
    fail "$tool -> tolvane.exe: $out/$name kept its write permission"
  fi
done

# Every entry: a tree of folders and files, non-ASCII names among them, written by each peer,
# comes out of tolvane.exe unzip --all as it went in, byte for byte.
tree=$scratch/tree
mkdir -p "$tree/docs/über" "$tree/src"
printf 'top\n' >"$tree/README"
printf 'inner\n' >"$tree/docs/über/straße.txt"
head -c 50000 /dev/urandom >"$tree/src/data.bin"
printf 'x\n' >"$tree/docs/a b.txt"
tree_archive() {  # tree_archive TOOL ARCHIVE
  case $1 in
    zip) (cd "$tree" && zip -q -r -X "$2" .) ;;
    7z) (cd "$tree" && 7z a -bd -tzip "$2" . >/dev/null) ;;
    bsdtar) (cd "$tree" && bsdtar --format zip -cf "$2" README docs src) ;;
    python) python3 -c 'import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for folder, _, files in os.walk(sys.argv[2]):
        for name in files:
            path = os.path.join(folder, name)
            z.write(path, os.path.relpath(path, sys.argv[2]))' "$2" "$tree" ;;
  esac
}
for tool in zip 7z bsdtar python; do
  out="$scratch/all-$tool"
  mkdir -p "$out"
  tree_archive "$tool" "$out/tree.zip" || { fail "$tool could not write its tree"; continue; }
  windows_tolvane unzip --all -q -d "$out/x" "$out/tree.zip" ||
    { fail "tolvane.exe unzip --all of $tool's tree failed"; continue; }
  diff -r "$tree" "$out/x" >/dev/null || fail "$tool -> tolvane.exe unzip --all: $(diff -r "$tree" "$out/x" | head -3)"
done

# Hostile names: refused, exit status 1, nothing beside the archive.
for hostile in '..\x' 'C:\x' 'CON' 'a:b' 'nul.txt' 'x.'; do
  dir="$scratch/hostile/$(printf '%s' "$hostile" | md5sum | cut -c1-8)"
  mkdir -p "$dir/data"
  python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z: z.writestr(sys.argv[2], "hostile")' "$dir/data/h.zip" "$hostile"
  status=0
  windows_tolvane unzip "$dir/data/h.zip" 2>/dev/null || status=$?
  [ "$status" = 1 ] || fail "hostile name $hostile: exit status $status, not 1"
  [ "$(ls -A "$dir")" = data ] || fail "hostile name $hostile: $(ls -A "$dir") beside data"
  [ "$(ls -A "$dir/data")" = h.zip ] || fail "hostile name $hostile: $(ls -A "$dir/data") in data"
done

[ "$failures" = 0 ] && echo "interop with the Linux peers: all checks passed"
exit $((failures > 0))
