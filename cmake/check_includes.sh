#!/usr/bin/env bash
# Checks every include of the C++ sources under a source tree against the layers' table, the
# table of docs/ARCHITECTURE.md: a file may include, in quotes, headers of the folders its row
# names (each by itself, not its subfolders), and in angle brackets only the kinds of headers
# its row names; a quoted include never climbs with "..". Each finding is printed with its row's
# words, and any finding fails the check. With STAMP, the stamp file is touched when it passes.
# Usage: check_includes.sh SOURCE_DIR [TABLE_FILE [STAMP]]
set -euo pipefail
root=$1
table_file=${2:-$root/docs/ARCHITECTURE.md}
stamp=${3:-}

# The table's rows: | `folder` | holds | `folder` `folder`... or "every folder" | kinds |
declare -A quoted_allowed kinds_allowed
while IFS='|' read -r _ folder _ quoted kinds _; do
  folder=${folder//\`/}
  read -r folder <<<"$folder"
  if [[ $quoted == *"every folder"* ]]; then
    quoted='*'
  else
    quoted=${quoted//\`/}
  fi
  read -r -a quoted <<<"$quoted"
  read -r -a kinds <<<"$kinds"
  quoted_allowed[$folder]=" ${quoted[*]} "
  kinds_allowed[$folder]=" ${kinds[*]} "
done < <(grep '^| `' "$table_file")
if [ ${#quoted_allowed[@]} -eq 0 ]; then
  echo "$table_file holds no row of the layers' table"
  exit 1
fi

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
    windows.h | winternl.h | shellapi.h | bcrypt.h | io.h | commctrl.h | commdlg.h | cderr.h | dlgs.h) kind=win32 ;;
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

# Sets row to the row of a file, or fails it when its folder has none.
row_of_file() {
  local folder=${1%/*}
  [[ $1 == */* ]] || folder=.
  if [[ $1 == *.h ]] && [ -n "${quoted_allowed[$folder/*.h]+set}" ]; then
    row="$folder/*.h"
  else
    find_row "$folder"
  fi
}

cd "$root"
# Every C++ file of the tree, but for hidden folders and build trees (a folder that holds a
# CMakeCache.txt, whose generated sources are no layer's).
mapfile -t build_trees < <(find . -path './.*' -prune -o -name CMakeCache.txt -printf '%h/\n')
mapfile -t files < <(find . -path './.*' -prune -o -type f \( -name '*.cpp' -o -name '*.h' \) \
  -printf '%p\n' | sort)
kept=()
for file in "${files[@]}"; do
  for tree in "${build_trees[@]}"; do
    [[ $file == "$tree"* ]] && continue 2
  done
  kept+=("${file#./}")
done
files=("${kept[@]+"${kept[@]}"}")
declare -A row_of
for file in "${files[@]}"; do
  row_of_file "$file"
  row_of[$file]=$row
  [ -n "$row" ] || fail "$file: its folder has no row in the layers' table ($table_file)"
done

# One grep over every file: FILE:LINE:DIRECTIVE.
while IFS= read -r found; do
  file=${found%%:*}
  rest=${found#*:}
  number=${rest%%:*}
  directive=${rest#*:}
  row=${row_of[$file]}
  [ -n "$row" ] || continue
  folder=${file%/*}
  if [[ $directive =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
    header=${BASH_REMATCH[1]}
    if [[ /$header/ == */../* ]]; then
      fail "$file:$number: includes \"$header\": a quoted include names its header from the root of the source tree, never with .."
      continue
    fi
    # A name without a folder is the including file's neighbour.
    if [[ $header == */* ]]; then
      header_folder=${header%/*}
    else
      header_folder=$folder
    fi
    allowed=${quoted_allowed[$row]}
    if [ "$allowed" != " * " ] && [[ $allowed != *" $header_folder "* ]]; then
      fail "$file:$number: includes \"$header\", but $row may include only${allowed% }"
    fi
  elif [[ $directive =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^\>]+)\> ]]; then
    header=${BASH_REMATCH[1]}
    find_kind "$header"
    if [[ ${kinds_allowed[$row]} != *" $kind "* ]]; then
      fail "$file:$number: includes <$header>, a $kind header, but $row may include in angle brackets only${kinds_allowed[$row]}headers"
    fi
  fi
done < <([ ${#files[@]} -eq 0 ] || grep -Hn '^[[:space:]]*#[[:space:]]*include' "${files[@]}" || true)

if [ "$failures" -ne 0 ]; then
  echo "$failures include(s) against the layers' table in $table_file"
  exit 1
fi
[ -z "$stamp" ] || touch "$stamp"
