#!/usr/bin/env bash
# The include check itself: each case builds a small tree with one file and expects the check
# to pass or to fail naming that file.
# Usage: check_includes_test.sh CHECK_SCRIPT SCRATCH_DIR
set -euo pipefail
check=$1
scratch=$2

# expected | file | its include line
cases='
pass | archive/a.cpp         | #include "platform/core/file.h"
pass | archive/a.cpp         | #include <zlib.h>
pass | app/commands/a.cpp    | #include "archive/zip_writer.h"
pass | tests/ui/a.cpp        | #include <QDialog>
pass | tests/archive/a.cpp   | #include "platform/ui/wnd.h"
pass | platform/core/a.cpp   | #include <sys/stat.h>
pass | app/command_line/a.cpp | #include <stdio.h>
pass | tests/ui/a.cpp        | #include "neighbour.h"
fail | archive/a.cpp         | #include "platform/ui/wnd.h"
fail | archive/a.cpp         | #include "app/commands/zip_command.h"
fail | archive/a.cpp         | #include <QString>
fail | platform/core/a.cpp   | #include "archive/zip_format.h"
fail | platform/ui/a.cpp     | #include "app/shell/resource.h"
fail | app/commands/a.cpp    | #include "platform/ui/dialog.h"
fail | app/commands/a.cpp    | #include <QtWidgets/QWidget>
fail | app/command_line/a.cpp | #include <unistd.h>
fail | app/shell/a.cpp       | #include <QDialog>
fail | tests/core/a.cpp      | #include <QString>
fail | fuzz/a.cpp            | #include "platform/ui/wnd.h"
fail | unlisted/a.cpp        | #include <string>
fail | platform/ui/a.h       | #include <QWidget>
pass | platform/ui/qt/a.h    | #include <QWidget>
fail | app/shell/a.cpp       | #include "platform/ui/qt/dialog_widget.h"
fail | platform/core/a.cpp   | #include <windows.h>
pass | platform/core/win32/a.cpp | #include <windows.h>
'

failures=0
while IFS='|' read -r expected file line; do
  read -r expected <<<"$expected"
  [ -n "$expected" ] || continue
  read -r file <<<"$file"
  line=${line# }
  tree=$scratch/tree
  rm -rf "$tree"
  mkdir -p "$tree/$(dirname "$file")"
  printf '// A file of the case.\n%s\n' "$line" >"$tree/$file"
  if output=$(bash "$check" "$tree" 2>&1); then outcome=pass; else outcome=fail; fi
  if [ "$outcome" != "$expected" ]; then
    echo "$file with '$line': the check says $outcome, expected $expected. $output"
    failures=$((failures + 1))
  elif [ "$outcome" = fail ] && [[ $output != *"$file"* ]]; then
    echo "$file with '$line': the check fails without naming the file: $output"
    failures=$((failures + 1))
  fi
done <<<"$cases"
rm -rf "$scratch/tree"
[ "$failures" -eq 0 ]
