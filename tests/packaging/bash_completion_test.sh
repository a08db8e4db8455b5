#!/usr/bin/env bash
# bash completion of tolvane: the options after '-', the commands after the options, archives
# (and folders) for unzip, any file for zip, and files only once '--' ended the options.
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

expect "list test unzip zip" tolvane ""
expect "unzip" tolvane u
expect "--quiet" tolvane --q
expect "--desktop" tolvane --desktop zip --de
expect "--desktop --directory" tolvane --d
expect "--all" tolvane unzip --a
expect "-c.zip a.zip sub" tolvane unzip ""
expect "-c.zip a.zip sub" tolvane list ""
expect "-c.zip a.zip sub" tolvane -q test ""
expect "-c.zip a.zip b.txt sub" tolvane zip ""
expect "-c.zip" tolvane zip -- -
expect "-c.zip a.zip sub" tolvane -q unzip b.txt ""
expect "--force" tolvane zip --fo
expect "--jobs" tolvane --j
expect "-- --all --desktop --directory --force --help --jobs --quiet --version -d -f -h -j -q" tolvane -
expect "0 1 2 4 8" tolvane zip -j ""
expect "4" tolvane --jobs 4
# After an option and its value come the commands, then the command's files.
expect "list test unzip zip" tolvane -j 4 ""
expect "list test unzip zip" tolvane -qj 4 ""
expect "list test unzip zip" tolvane --jobs 2 -f ""
expect "-c.zip a.zip b.txt sub" tolvane -j 4 zip ""
expect "-c.zip a.zip sub" tolvane -f --jobs 1 unzip ""
# The value of -d is a folder; after it come the archives.
expect "sub" tolvane unzip --all -d ""
expect "sub" tolvane unzip --all --directory ""
expect "-c.zip a.zip sub" tolvane unzip --all -d sub ""
expect "-c.zip a.zip sub" tolvane -d sub unzip --all ""
# bash splits "--jobs=4" and "--directory=sub" at the '=' into three words; an abbreviated long
# option takes its value as the whole name does.
expect "sub" tolvane unzip --all --directory = ""
expect "sub" tolvane unzip --all --directory =
expect "sub" tolvane unzip --all --dir = s
expect "0 1 2 4 8" tolvane zip --jobs = ""
expect "0 1 2 4 8" tolvane zip --jobs =
expect "0 1 2 4 8" tolvane zip --jo ""
expect "sub" tolvane unzip --all --direc ""
expect "list test unzip zip" tolvane --jobs = 2 ""
expect "-c.zip a.zip sub" tolvane --jobs = 2 unzip ""
expect "-c.zip a.zip sub" tolvane --dir sub unzip --all ""
expect "-c.zip a.zip sub" tolvane --directory = sub unzip --all ""
# The desktop's forms are zip and unzip alone.
expect "unzip zip" tolvane --desktop ""
expect "unzip zip" tolvane --desk ""
# After '--' every word is a name, one that looks like -d or -j too.
expect "-c.zip a.zip b.txt sub" tolvane zip -- -d ""
expect "-c.zip a.zip b.txt sub" tolvane zip -- --jobs ""
