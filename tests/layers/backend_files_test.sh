#!/usr/bin/env bash
# The two backends of platform/core hold the same file names, each for the same job: a file that
# one backend adds without the other's counterpart fails here, naming it.
# Usage: backend_files_test.sh SOURCE_DIR
set -euo pipefail
core=$1/platform/core
if ! differences=$(diff <(ls "$core/posix") <(ls "$core/win32")); then
  echo "platform/core/posix and platform/core/win32 differ ('<' posix only, '>' win32 only):"
  echo "$differences"
  exit 1
fi
