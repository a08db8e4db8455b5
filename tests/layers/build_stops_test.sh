#!/usr/bin/env bash
# A project of one library in archive/ over this tree's cmake/layers.cmake and layers' table:
# with an include the table allows it builds; with one it refuses (a header of app/commands, a
# quoted path with ..) the build fails with the table's words before the compiler runs.
# Usage: build_stops_test.sh SOURCE_DIR SCRATCH_DIR CMAKE
set -euo pipefail
source_dir=$1
scratch=$2
cmake=$3

tree=$scratch/tree
rm -rf "$scratch"
mkdir -p "$tree/cmake" "$tree/docs" "$tree/archive" "$tree/platform/core" "$tree/app/commands"
cp "$source_dir/cmake/layers.cmake" "$source_dir/cmake/check_includes.sh" "$tree/cmake/"
cp "$source_dir/docs/ARCHITECTURE.md" "$tree/docs/"
cat >"$tree/CMakeLists.txt" <<'CMAKE'
cmake_minimum_required(VERSION 3.25)
project(LayersCase LANGUAGES CXX)
include(cmake/layers.cmake)
add_library(tolvane_platform_core STATIC platform/core/file.cpp)
tolvane_publish_folder(tolvane_platform_core platform/core)
add_library(tolvane_archive STATIC archive/a.cpp)
tolvane_publish_folder(tolvane_archive archive)
target_link_libraries(tolvane_archive PRIVATE tolvane_platform_core)
CMAKE
printf '// A header of the commands.\n#pragma once\n' >"$tree/app/commands/zip_command.h"
printf '// A header of the platform.\n#pragma once\n' >"$tree/platform/core/file.h"
printf '// A file of the platform.\n#include "platform/core/file.h"\n' >"$tree/platform/core/file.cpp"

failures=0
# expected | the include of archive/a.cpp | what the build says
cases='
pass | #include "platform/core/file.h"         |
fail | #include "app/commands/zip_command.h"   | archive may include only archive platform/core
fail | #include "../app/commands/zip_command.h" | never with ..
'
while IFS='|' read -r expected line says; do
  read -r expected <<<"$expected"
  [ -n "$expected" ] || continue
  read -r line <<<"$line"
  read -r says <<<"$says"
  printf '// The case.\n%s\nint Case() { return 0; }\n' "$line" >"$tree/archive/a.cpp"
  rm -rf "$scratch/build"
  if output=$("$cmake" -S "$tree" -B "$scratch/build" -G Ninja >/dev/null 2>&1 &&
    "$cmake" --build "$scratch/build" 2>&1); then outcome=pass; else outcome=fail; fi
  if [ "$outcome" != "$expected" ]; then
    echo "archive/a.cpp with '$line': the build says $outcome, expected $expected. $output"
    failures=$((failures + 1))
  elif [ "$outcome" = fail ] && [[ $output != *"archive/a.cpp:2: includes"*"$says"* ]]; then
    echo "archive/a.cpp with '$line': the build fails without the table's words '$says': $output"
    failures=$((failures + 1))
  elif [ "$outcome" = fail ] && [[ $output == *"a.cpp.o"* ]]; then
    echo "archive/a.cpp with '$line': the compiler ran before the check stopped the build: $output"
    failures=$((failures + 1))
  fi
done <<<"$cases"
rm -rf "$scratch"
[ "$failures" -eq 0 ]
