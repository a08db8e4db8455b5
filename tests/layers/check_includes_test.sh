#!/usr/bin/env bash
# The include check itself, against the layers' table of docs/ARCHITECTURE.md: each case builds
# a small tree with one file and expects the check to pass, or to fail naming that file with
# the words given.
# Usage: check_includes_test.sh CHECK_SCRIPT TABLE_FILE SCRATCH_DIR
set -euo pipefail
check=$1
table=$2
scratch=$3

# expected | file | its include line | what a failure says
cases='
pass | archive/a.cpp              | #include "platform/core/file.h"          |
pass | archive/a.cpp              | #include <zlib.h>                        |
pass | app/commands/a.cpp         | #include "archive/zip_writer.h"          |
pass | tests/ui/a.cpp             | #include <QDialog>                       |
pass | tests/archive/a.cpp        | #include "platform/ui/wnd.h"             |
pass | platform/core/posix/a.cpp  | #include <sys/stat.h>                    |
pass | app/command_line/a.cpp     | #include <stdio.h>                       |
pass | tests/ui/a.cpp             | #include "neighbour.h"                   |
pass | platform/ui/qt/a.h         | #include <QWidget>                       |
pass | platform/core/win32/a.cpp  | #include <windows.h>                     |
pass | platform/core/win32/a.cpp  | #include "platform/win32/wide_text.h"    |
pass | tests/support/posix/a.cpp  | #include <unistd.h>                      |
pass | app/shell/a.cpp            | #include "app/commands/zip_command.h"    |
fail | archive/a.cpp              | #include "platform/ui/wnd.h"             | archive may include only archive platform/core
fail | archive/a.cpp              | #include "app/commands/zip_command.h"    | archive may include only archive platform/core
fail | archive/a.cpp              | #include <QString>                       | a qt header, but archive may include in angle brackets only std zlib headers
fail | platform/core/a.cpp        | #include "archive/zip_format.h"          | platform/core may include only platform/core
fail | platform/core/a.cpp        | #include "platform/core/posix/own_files.h" | platform/core may include only platform/core
fail | platform/core/a.cpp        | #include <sys/stat.h>                    | a posix header, but platform/core may include
fail | platform/core/a.cpp        | #include <unistd.h>                      | a posix header
fail | platform/core/a.h          | #include <fcntl.h>                       | a posix header
fail | platform/core/a.cpp        | #include <windows.h>                     | a win32 header
fail | platform/ui/a.cpp          | #include <QWidget>                       | a qt header, but platform/ui may include
fail | platform/ui/a.h            | #include <QWidget>                       | a qt header, but platform/ui/*.h may include
fail | platform/ui/a.cpp          | #include "platform/ui/qt/dialog_widget.h" | platform/ui may include only
fail | platform/ui/a.cpp          | #include "app/shell/resource.h"          | platform/ui may include only
fail | platform/ui/win32/a.cpp    | #include "platform/core/win32/own_files.h" | platform/ui/win32 may include only
fail | app/commands/a.cpp         | #include "platform/ui/dialog.h"          | app/commands may include only
fail | app/commands/a.cpp         | #include "app/shell/archiver_dlg.h"      | app/commands may include only
fail | app/commands/a.cpp         | #include "app/command_line/command_line.h" | app/commands may include only
fail | app/commands/a.cpp         | #include <QtWidgets/QWidget>             | a qt header
fail | app/command_line/a.cpp     | #include <unistd.h>                      | a posix header
fail | app/shell/a.cpp            | #include <QDialog>                       | a qt header
fail | app/shell/a.cpp            | #include "platform/ui/qt/dialog_widget.h" | app/shell may include only
fail | tests/core/a.cpp           | #include <QString>                       | a qt header
fail | tests/support/a.cpp        | #include <unistd.h>                      | a posix header, but tests/support may include
fail | fuzz/a.cpp                 | #include "platform/ui/wnd.h"             | fuzz may include only
fail | unlisted/a.cpp             | #include <string>                        | its folder has no row
fail | tests/core/a.cpp           | #include "../../app/commands/zip_command.h" | never with ..
fail | archive/a.cpp              | #include "../app/commands/archive_naming.h" | never with ..
fail | app/shell/a.cpp            | #include "../commands/zip_command.h"     | never with ..
'

failures=0
while IFS='|' read -r expected file line says; do
  read -r expected <<<"$expected"
  [ -n "$expected" ] || continue
  read -r file <<<"$file"
  read -r line <<<"$line"
  read -r says <<<"$says"
  tree=$scratch/tree
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// A file of the case.\n%s\n' "$line" >"$tree/$file"
  if output=$(bash "$check" "$tree" "$table" 2>&1); then outcome=pass; else outcome=fail; fi
  if [ "$outcome" != "$expected" ]; then
    echo "$file with '$line': the check says $outcome, expected $expected. $output"
    failures=$((failures + 1))
  elif [ "$outcome" = fail ] && [[ $output != *"$file"* || $output != *"$says"* ]]; then
    echo "$file with '$line': the check fails without naming the file and saying '$says': $output"
    failures=$((failures + 1))
  fi
done <<<"$cases"
rm -rf "$scratch/tree"
[ "$failures" -eq 0 ]
