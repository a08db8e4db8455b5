#!/usr/bin/env bash
# The Windows packages: cpack makes the installer and the portable zip from the build tree; the
# installer runs silently under Wine in a prefix of its own, puts tolvane.exe, its Start-menu
# shortcut and its Add/Remove Programs entry in place, all with the program's icon, and its
# uninstaller takes every one of them away again; the portable zip, listed and read by Python's
# zipfile, holds the built tolvane.exe byte for byte.
# Usage: package_test.sh CPACK BUILD_DIR TOLVANE_EXE ICON VERSION
set -euo pipefail
cpack=$1
build=$(realpath "$2")
exe=$(realpath "$3")
icon=$(realpath "$4")
version=$5
scratch=$(mktemp -d)
export WINEPREFIX=$scratch/prefix WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
wine=/usr/lib/wine/wine64
finish() {
  "${wine%64}server" -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

"$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/packages" >"$scratch/cpack.log" 2>&1 ||
  { cat "$scratch/cpack.log" >&2; exit 1; }
installer=$scratch/packages/tolvane-$version-setup.exe
portable=$scratch/packages/tolvane-$version-portable.zip

# Every picture of the icon file is stored unchanged among the resources of a program that shows
# it: found in the program's bytes, the icon is the program's.
holds_icon() {  # holds_icon PROGRAM
  python3 - "$icon" "$1" <<'EOF'
import struct, sys
icon = open(sys.argv[1], 'rb').read()
program = open(sys.argv[2], 'rb').read()
count = struct.unpack_from('<H', icon, 4)[0]
for i in range(count):
    size, offset = struct.unpack_from('<II', icon, 6 + 16 * i + 8)
    if icon[offset:offset + size] not in program:
        sys.exit(1)
EOF
}

# The portable zip: one folder holding tolvane.exe as built.
listing=$(unzip -Z1 "$portable") || fail "unzip cannot list $portable"
[ "$listing" = "tolvane-$version-portable/tolvane.exe" ] || fail "portable zip holds: $listing"
python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' \
  "$portable" "tolvane-$version-portable/tolvane.exe" >"$scratch/portable.exe" ||
  fail "Python's zipfile cannot read tolvane.exe from $portable"
cmp -s "$scratch/portable.exe" "$exe" || fail "the portable tolvane.exe differs from $exe"

holds_icon "$installer" || fail "the installer does not show the program's icon"

mkdir -p "$WINEPREFIX"
"${wine%64}server" -p
"$wine" wineboot -i </dev/null >/dev/null 2>&1
"$wine" "$installer" /S || fail "the silent installer failed"
drive=$WINEPREFIX/drive_c
folder="$drive/Program Files/Tolvane"
menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs/Tolvane"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvane'
cmp -s "$folder/tolvane.exe" "$exe" || fail "installed tolvane.exe differs from $exe"
reported=$("$wine" 'C:\Program Files\Tolvane\tolvane.exe' --version | tr -d '\r') ||
  fail "installed tolvane.exe --version failed"
[ "$reported" = "Tolvane $version" ] || fail "installed tolvane.exe says '$reported'"
# A shortcut keeps the path of its target in the ANSI code page, its icon's in UTF-16.
for target in 'C:\Program Files\Tolvane\tolvane.exe:ascii' 'C:\Program Files\Tolvane\tolvane.ico:utf-16-le'; do
  python3 -c 'import sys; path, _, code = sys.argv[2].rpartition(":"); sys.exit(path.encode(code) not in open(sys.argv[1], "rb").read())' \
    "$menu/Tolvane.lnk" "$target" 2>/dev/null || fail "no Start-menu shortcut with ${target%:*}"
done
holds_icon "$folder/Uninstall.exe" || fail "the uninstaller does not show the program's icon"
entry=$("$wine" reg query "$uninstall_key" 2>/dev/null | tr -d '\r') || fail "no Add/Remove Programs entry"
for value in 'DisplayName +REG_SZ +Tolvane$' "DisplayVersion +REG_SZ +$version\$" \
             'DisplayIcon +REG_SZ +C:\\Program Files\\Tolvane\\tolvane.ico$' \
             'UninstallString +REG_SZ +"C:\\Program Files\\Tolvane\\Uninstall.exe"$'; do
  grep -Eq "^ +$value" <<<"$entry" || fail "the Add/Remove Programs entry lacks $value"
done

# The uninstaller copies itself elsewhere and returns at once: its work is awaited.
"$wine" 'C:\Program Files\Tolvane\Uninstall.exe' /S || fail "the silent uninstaller failed"
for _ in $(seq 100); do
  [ -e "$folder" ] || [ -e "$menu" ] || break
  sleep 0.2
done
left=$(find "$drive" -iname '*tolvane*')
[ -z "$left" ] || fail "left after uninstalling: $left"
"$wine" reg query "$uninstall_key" >/dev/null 2>&1 && fail "the Add/Remove Programs entry is left"

[ "$failures" -eq 0 ] || { echo "$failures failures" >&2; exit 1; }
echo "installer, uninstaller and portable zip hold"
