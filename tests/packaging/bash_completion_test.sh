#!/usr/bin/env bash
# bash completion of tolvane: the commands first, the options after '-', archives (and folders)
# for unzip, any file for zip, and files only once '--' ended the options.
# Usage: bash_completion_test.sh COMPLETION_FILE
# shellcheck source=tests/packaging/packaging_checks.sh
source "$(dirname "$0")/packaging_checks.sh"
# shellcheck source=/dev/null
source "$1"
enter_fresh_scratch
mkdir sub
touch a.zip b.txt -- -c.zip

# The completions for the words of a command line whose last word is being typed, sorted.
completions() {
  COMP_WORDS=("$@")
  COMP_CWORD=$(($# - 1))
  COMPREPLY=()
  _tolvane
  printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd ' '
}

expect() {
  local expected=$1 got
  shift
  got=$(completions "$@")
  [ "$got" = "$expected" ] || fail "completing '$*': '$got', not '$expected'"
}

expect "unzip zip" tolvane ""
expect "unzip" tolvane u
expect "--quiet" tolvane --q
expect "--desktop" tolvane --desktop zip --d
expect "-c.zip a.zip sub" tolvane unzip ""
expect "-c.zip a.zip b.txt sub" tolvane zip ""
expect "-c.zip" tolvane zip -- -
expect "-c.zip a.zip sub" tolvane -q unzip b.txt ""
