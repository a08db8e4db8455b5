#!/usr/bin/env bash
# The Windows packages. Each portable zip, made by cpack in its tree, holds one folder with that
# tree's tolvane.exe byte for byte, of its width. The installer holds both programs: run silently
# under Wine in a 64-bit prefix and in a 32-bit one, it puts in place the program of that width
# with its Start-menu shortcut (and no uninstall shortcut), its Add/Remove Programs entry, App
# Paths and the Explorer entries, whose commands do what they say when started as Explorer starts
# them, and it changes nothing that was there. Its uninstaller then takes all of it away: the
# registry and the disk are as they were before the install once the next start has removed the
# uninstaller's running copy, as Windows removes a file in use.
# Usage: package_test.sh CPACK X64_BUILD X86_BUILD INSTALLER ICON VERSION URL
#   (each build tree holds its tests/win32/shell_verb_probe.exe; DISPLAY names an X display)
set -euo pipefail
cpack=$1
x64_build=$(realpath "$2")
x86_build=$(realpath "$3")
installer=$(realpath "$4")
icon=$(realpath "$5")
version=$6
url=$7
scratch=$(mktemp -d)
# No Mono or Gecko; and no menu entries on the Linux desktop for the Start-menu shortcut, which
# Wine's menu builder would write into the user's home.
export WINEDEBUG=-all WINEDLLOVERRIDES='mscoree,mshtml,winemenubuilder.exe='
finish() {
  for prefix in "$scratch"/prefix-*; do
    if [ -d "$prefix" ]; then WINEPREFIX=$prefix /usr/lib/wine/wineserver -k 2>/dev/null || true; fi
  done
  rm -rf "$scratch"
}
trap finish EXIT
failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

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
holds_icon "$installer" || fail "the installer does not show the program's icon"

# The portable zips: one folder holding the tree's tolvane.exe, of the tree's width.
for row in "x64:$x64_build:pei-x86-64" "x86:$x86_build:pei-i386"; do
  IFS=: read -r width build format <<<"$row"
  name=tolvane-$version-$width-portable
  "$cpack" --config "$build/CPackConfig.cmake" -B "$scratch/packages-$width" \
    >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log" >&2; exit 1; }
  portable=$scratch/packages-$width/$name.zip
  listing=$(unzip -Z1 "$portable") || fail "unzip cannot list $portable"
  [ "$listing" = "$name/tolvane.exe" ] || fail "$name.zip holds: $listing"
  python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read(sys.argv[2]))' \
    "$portable" "$name/tolvane.exe" >"$scratch/portable.exe" ||
    fail "Python's zipfile cannot read tolvane.exe from $name.zip"
  cmp -s "$scratch/portable.exe" "$build/app/tolvane.exe" ||
    fail "the tolvane.exe of $name.zip differs from $build/app/tolvane.exe"
  x86_64-w64-mingw32-objdump -f "$scratch/portable.exe" | grep -q "file format $format\$" ||
    fail "the tolvane.exe of $name.zip is not $format"
done

# The registry as text where programs keep their settings and an installer its entries: the
# machine's software and the user's. Left out is the state the system keeps of its devices,
# which changes on its own as programs start: the system's part of the registry, and the
# network cards, which are listed when a program first asks for them.
registry() {  # registry FILE
  local export=$WINEPREFIX.reg
  : >"$1"
  for key in 'HKEY_LOCAL_MACHINE\Software' HKEY_CURRENT_USER; do
    "$wine" regedit /E "$export" "$key" </dev/null >/dev/null 2>&1
    iconv -f UTF-16 -t UTF-8 "$export" | tr -d '\r' |
      awk '/^\[/ { skipping = /^\[HKEY_LOCAL_MACHINE\\Software\\(Wow6432Node\\)?Microsoft\\Windows NT\\CurrentVersion\\NetworkCards/ }
           !skipping' >>"$1"
  done
}
# Every file of the prefix's drive C, the user's temporary folder among them.
files() {  # files FILE
  (cd "$WINEPREFIX/drive_c" && find . | LC_ALL=C sort) >"$1"
}
windows_path() { printf 'Z:%s' "${1//\//\\}"; }
query() {  # query KEY [VALUE]: the value's data, or the key's default
  local found
  if [ $# -eq 2 ]; then
    found=$("$wine" reg query "$1" /v "$2" 2>/dev/null | tr -d '\r') || return 1
  else
    found=$("$wine" reg query "$1" /ve 2>/dev/null | tr -d '\r') || return 1
  fi
  sed -nE 's/^ +[^ ].* +REG_[A-Z_]+ +(.*)$/\1/p' <<<"$found" | head -n 1
}
# An archive of two entries, of which the unzip commands extract the first alone.
two_entries() {  # two_entries ARCHIVE
  python3 -c 'import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("first.txt", "first entry\n")
    z.writestr("second.txt", "second entry\n")' "$1"
}

check_install() {  # check_install WIDTH PREFIX_ARCH LOADER PROGRAM PROBE
  local width=$1 program=$4 probe=$5 failures=0
  export WINEPREFIX=$scratch/prefix-$width WINEARCH=$2
  wine=$3
  mkdir -p "$WINEPREFIX"
  /usr/lib/wine/wineserver -p
  "$wine" wineboot -i </dev/null >/dev/null 2>&1
  registry "$scratch/$width-before.reg"
  files "$scratch/$width-before.files"

  "$wine" "$installer" /S || fail "$width: the silent installer failed"
  local drive=$WINEPREFIX/drive_c
  local folder="$drive/Program Files/Tolvane"
  local exe='C:\Program Files\Tolvane\tolvane.exe'
  cmp -s "$folder/tolvane.exe" "$program" || fail "$width: installed tolvane.exe is not $program"
  [ ! -e "$drive/Program Files (x86)/Tolvane" ] || fail "$width: a 32-bit program was installed too"
  local reported
  reported=$("$wine" "$exe" --version | tr -d '\r') || fail "$width: installed tolvane.exe --version failed"
  [ "$reported" = "Tolvane $version" ] || fail "$width: installed tolvane.exe says '$reported'"
  holds_icon "$folder/Uninstall.exe" || fail "$width: the uninstaller does not show the program's icon"
  holds_icon "$folder/tolvane.exe" || fail "$width: tolvane.exe does not hold the icon its entries show"

  # The Start menu holds the program alone, under its name.
  local menu="$drive/ProgramData/Microsoft/Windows/Start Menu/Programs"
  local shortcuts
  shortcuts=$(cd "$menu" && find . -iname '*.lnk' -exec grep -l -i -a tolvane {} +)
  [ "$shortcuts" = ./Tolvane.lnk ] || fail "$width: the Start menu's shortcuts of Tolvane are: $shortcuts"
  # A shortcut keeps the path of its target in the ANSI code page.
  grep -q -a -F "$exe" "$menu/Tolvane.lnk" 2>/dev/null || fail "$width: the shortcut does not start $exe"

  # The installer only adds: no line of the registry it found is changed or gone.
  registry "$scratch/$width-installed.reg"
  local changed
  changed=$(diff "$scratch/$width-before.reg" "$scratch/$width-installed.reg" | grep '^<' || true)
  [ -z "$changed" ] || fail "$width: the installer changed the registry it found: $changed"

  local uninstall='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Tolvane'
  local kib
  kib=$(( ($(stat -c %s "$folder/tolvane.exe") + $(stat -c %s "$folder/Uninstall.exe")) / 1024 ))
  for row in "DisplayName=Tolvane" "DisplayVersion=$version" "Publisher=The Tolvane developers" \
             "URLInfoAbout=$url" "DisplayIcon=$exe,0" 'InstallLocation=C:\Program Files\Tolvane' \
             'UninstallString="C:\Program Files\Tolvane\Uninstall.exe"' \
             'QuietUninstallString="C:\Program Files\Tolvane\Uninstall.exe" /S' \
             "EstimatedSize=$(printf '0x%x' "$kib")"; do
    local found
    found=$(query "$uninstall" "${row%%=*}") || found="(none)"
    [ "$found" = "${row#*=}" ] || fail "$width: the Add/Remove Programs entry's ${row%%=*} is $found, not ${row#*=}"
  done
  [ "$(query 'HKLM\Software\Microsoft\Windows\CurrentVersion\App Paths\tolvane.exe')" = "$exe" ] ||
    fail "$width: no App Paths entry for $exe"
  query 'HKCR\.zip\OpenWithProgids' Tolvane.Archive >/dev/null ||
    fail "$width: Tolvane is not among the programs that open .zip files"
  [ "$(query 'HKCR\Applications\tolvane.exe' FriendlyAppName)" = Tolvane ] ||
    fail "$width: 'Open with' does not name the program Tolvane"
  for row in '*\shell\Tolvane.Zip=Zip with Tolvane' \
             'SystemFileAssociations\.zip\shell\Tolvane.Unzip=Unzip with Tolvane' \
             'SystemFileAssociations\.zip\shell\Tolvane.UnzipAll=Extract all with Tolvane'; do
    [ "$(query "HKCR\\${row%%=*}" MUIVerb)" = "${row#*=}" ] || fail "$width: no Explorer entry '${row#*=}'"
  done

  # Each command as Explorer starts it: what it prints first is the registered command line,
  # then the message boxes it shows.
  local work=$scratch/work-$width
  mkdir -p "$work/zip"
  printf 'Curriculum vitae\n' >"$work/zip/résumé.txt"
  local shown
  shown=$("$wine" "$probe" '*\shell\Tolvane.Zip' "$(windows_path "$work/zip/résumé.txt")" | tr -d '\r') ||
    fail "$width: the zip entry's command failed"
  [ "$shown" = "\"$exe\" --desktop zip -- \"%1\""$'\n'"Add to zip finished." ] ||
    fail "$width: the zip entry showed: $shown"
  python3 -c 'import sys, zipfile; sys.stdout.buffer.write(zipfile.ZipFile(sys.argv[1]).read("résumé.txt"))' \
    "$work/zip/résumé.zip" 2>/dev/null | cmp -s - "$work/zip/résumé.txt" ||
    fail "$width: the zip entry's archive does not hold résumé.txt"
  for key in 'SystemFileAssociations\.zip\shell\Tolvane.Unzip' 'Tolvane.Archive\shell\open' \
             'Applications\tolvane.exe\shell\open'; do
    local target="$work/${key%%\\*}"
    mkdir -p "$target"
    two_entries "$target/two.zip"
    shown=$("$wine" "$probe" "$key" "$(windows_path "$target/two.zip")" | tr -d '\r') ||
      fail "$width: the command of $key failed"
    [ "$shown" = "\"$exe\" --desktop unzip -- \"%1\""$'\n'"Extracted first.txt from two.zip into its folder." ] ||
      fail "$width: the command of $key showed: $shown"
    [ "$(cat "$target/first.txt" 2>/dev/null)" = "first entry" ] || fail "$width: $key did not extract first.txt"
    [ ! -e "$target/second.txt" ] || fail "$width: $key extracted more than the first entry"
  done
  # Every entry: two names at the top, so into a new folder named after the archive.
  local key='SystemFileAssociations\.zip\shell\Tolvane.UnzipAll' target=$work/UnzipAll
  mkdir -p "$target"
  two_entries "$target/two.zip"
  shown=$("$wine" "$probe" "$key" "$(windows_path "$target/two.zip")" | tr -d '\r') ||
    fail "$width: the command of $key failed"
  [ "$shown" = "\"$exe\" --desktop unzip --all -- \"%1\""$'\n'"Extracted 2 files from two.zip into the new folder two." ] ||
    fail "$width: the command of $key showed: $shown"
  if [ "$(cat "$target/two/first.txt" 2>/dev/null)" != "first entry" ] ||
    [ "$(cat "$target/two/second.txt" 2>/dev/null)" != "second entry" ]; then
    fail "$width: $key did not extract both entries into two"
  fi

  # The uninstaller copies itself elsewhere and returns at once: its work is awaited.
  "$wine" 'C:\Program Files\Tolvane\Uninstall.exe' /S || fail "$width: the silent uninstaller failed"
  for _ in $(seq 100); do
    [ -e "$folder" ] || query "$uninstall" DisplayName >/dev/null || break
    sleep 0.2
  done
  sleep 1
  registry "$scratch/$width-uninstalled.reg"
  local left
  left=$(diff "$scratch/$width-before.reg" "$scratch/$width-uninstalled.reg" || true)
  [ -z "$left" ] || fail "$width: the registry after uninstalling differs from before: $left"
  # The uninstaller's copy and its folder, which were in use, go at the next start.
  "$wine" wineboot -r </dev/null >/dev/null 2>&1
  files "$scratch/$width-after.files"
  left=$(diff "$scratch/$width-before.files" "$scratch/$width-after.files" || true)
  [ -z "$left" ] || fail "$width: the files after uninstalling and a start differ from before: $left"
  /usr/lib/wine/wineserver -k
  [ "$failures" -eq 0 ]
}

# Both at once, each in a prefix of its own.
check_install x64 win64 /usr/lib/wine/wine64 "$x64_build/app/tolvane.exe" \
  "$x64_build/tests/win32/shell_verb_probe.exe" &
x64_check=$!
check_install x86 win32 /usr/lib/wine/wine "$x86_build/app/tolvane.exe" \
  "$x86_build/tests/win32/shell_verb_probe.exe" &
x86_check=$!
wait "$x64_check" || failures=$((failures + 1))
wait "$x86_check" || failures=$((failures + 1))

[ "$failures" -eq 0 ] || { echo "FAIL: the packages do not hold (above)" >&2; exit 1; }
echo "installer, uninstaller and portable zips of both widths hold"
