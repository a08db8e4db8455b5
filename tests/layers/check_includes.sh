#!/usr/bin/env bash
# Checks every include of the C++ sources under a source tree against the layers' table: a file
# may include, in quotes, headers of the folders its row names (by folder, not by subtree), and
# in angle brackets only the kinds of headers its row names. A row "FOLDER/*.h" holds for the
# headers of that folder, so that shared headers stay free of a backend's types. A folder
# without a row fails too, so a new folder gets its row here.
# Usage: check_includes.sh SOURCE_DIR
set -euo pipefail
root=$1

# Kinds of angle-bracket headers: std (the C and C++ standard libraries), posix (the operating
# system), win32 (the Windows API), zlib, qt, gtest, benchmark.
# folder            | folders it may include in quotes, its own among them | header kinds
table='
archive             | archive platform/core                               | std zlib
platform/core       | platform/core                                       | std posix
platform/core/posix | platform/core platform/core/posix                   | std posix
platform/core/win32 | platform/core platform/core/win32 platform/win32    | std win32
platform/win32      | platform/win32                                      | std win32
platform/ui         | platform/ui platform/core                           | std
platform/ui/*.h     | platform/ui platform/ui/qt platform/ui/win32 platform/core | std
platform/ui/qt      | platform/ui platform/ui/qt platform/core            | std posix qt
platform/ui/win32   | platform/ui platform/ui/win32 platform/core platform/win32 | std win32
app/commands        | app/commands archive platform/core                  | std
app/command_line    | app/command_line app/commands archive platform/core | std
app/shell           | app/shell app/commands platform/ui platform/core    | std
app/dialog_module   | app/dialog_module platform/ui platform/core         | std
app/launchers       | app/launchers app/command_line app/dialog_module platform/core | std
app/launchers/win32 | app/launchers app/command_line app/commands app/dialog_module platform/core platform/ui | std win32
fuzz                | fuzz archive platform/core                          | std posix
bench               | *                                                   | std posix zlib benchmark qt
tests               | *                                                   | std posix zlib gtest
tests/ui            | *                                                   | std posix zlib gtest qt
tests/win32         | *                                                   | std win32 zlib gtest
tests/support/win32 | *                                                   | std win32 gtest
'

declare -A quoted_allowed kinds_allowed
while IFS='|' read -r folder quoted kinds; do
  read -r folder <<<"$folder"
  [ -n "$folder" ] || continue
  read -r -a quoted <<<"$quoted"
  read -r -a kinds <<<"$kinds"
  quoted_allowed[$folder]=" ${quoted[*]} "
  kinds_allowed[$folder]=" ${kinds[*]} "
done <<<"$table"

# The row of a file: the one of its folder, or else of the nearest folder above it.
# Sets row to the row of a folder: its own, or else the nearest folder above it's; empty if none.
find_row() {
  row=$1
  while [ -n "$row" ] && [ -z "${quoted_allowed[$row]+set}" ]; do
    [[ $row == */* ]] && row=${row%/*} || row=
  done
}

# Sets kind to the kind of an angle-bracket header.
find_kind() {
  case $1 in
    Q*) kind=qt ;;
    zlib.h) kind=zlib ;;
    windows.h | shellapi.h | bcrypt.h | io.h | commctrl.h | commdlg.h | cderr.h | dlgs.h) kind=win32 ;;
    gtest/* | gmock/*) kind=gtest ;;
    benchmark/*) kind=benchmark ;;
    # The C standard library's headers under their .h names.
    assert.h | ctype.h | errno.h | float.h | inttypes.h | limits.h | locale.h | math.h | \
      setjmp.h | signal.h | stdarg.h | stddef.h | stdint.h | stdio.h | stdlib.h | string.h | \
      time.h) kind=std ;;
    *.h) kind=posix ;;
    *) kind=std ;;
  esac
}

failures=0
fail() {
  echo "$1"
  failures=$((failures + 1))
}

cd "$root"
while IFS= read -r file; do
  folder=${file%/*}
  if [[ $file == *.h ]] && [ -n "${quoted_allowed[$folder/*.h]+set}" ]; then
    row="$folder/*.h"
  else
    find_row "$folder"
  fi
  if [ -z "$row" ]; then
    fail "$file: the folder $folder has no row in the layers' table"
    continue
  fi
  while IFS= read -r line; do
    number=${line%%:*}
    directive=${line#*:}
    if [[ $directive =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
      header=${BASH_REMATCH[1]}
      # A name without a folder is the including file's neighbour.
      if [[ $header == */* ]]; then
        header_folder=${header%/*}
      else
        header_folder=$folder
      fi
      allowed=${quoted_allowed[$row]}
      if [ "$allowed" != " * " ] && [[ $allowed != *" $header_folder "* ]]; then
        fail "$file:$number: includes \"$header\", but $row may include only:$allowed"
      fi
    elif [[ $directive =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
      header=${BASH_REMATCH[1]}
      find_kind "$header"
      if [[ ${kinds_allowed[$row]} != *" $kind "* ]]; then
        fail "$file:$number: includes <$header> ($kind), but $row may include only:${kinds_allowed[$row]}"
      fi
    fi
  done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file" || true)
done < <(find . \( -path './.*' -o -path './build*' \) -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
           -printf '%P\n' | sort)

if [ "$failures" -ne 0 ]; then
  echo "$failures finding(s) against the layers' table"
  exit 1
fi
