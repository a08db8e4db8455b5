#!/usr/bin/env bash
# A long zip or unzip of tolvane.exe interrupted while it writes its temporary file leaves the
# target as it was and nothing of its own: Ctrl-C through interrupt_probe.exe (Wine gives a
# console to programs started on a terminal, so the probe runs on a pseudo-terminal of
# script's), and the Unix signals that reach a program under Wine: SIGTERM and SIGHUP (the
# terminal's closing), sent to the command's own process. Wine's console sends no Ctrl-Break
# (GenerateConsoleCtrlEvent refuses it), and no Windows console's closing.
# Usage: interrupt_test.sh INTERRUPT_PROBE_EXE TOLVANE_EXE   (WINEPREFIX set, its server running)
set -euo pipefail
probe=$(realpath "$1")
exe=$(realpath "$2")
wine=$(cd "$(dirname "$0")" && pwd)/wine.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# Random bytes do not shrink: each command takes long enough to be caught while it writes.
mkdir "$scratch/made"
head -c 200000000 /dev/urandom >"$scratch/made/big.bin"
(cd "$scratch/made" && "$wine" "$exe" -q zip big.bin)
# A program that replaces only when told to is told to, and then meets a target to replace;
# one that has no such option makes the target afresh.
force=()
if "$wine" "$exe" --help | grep -q -- '--force'; then force=(--force); fi
# The folder of one run: the file the command reads, and the target it would replace.
prepare() {
  rm -rf "$scratch/run"
  mkdir "$scratch/run"
  if [ "$1" = zip ]; then
    ln "$scratch/made/big.bin" "$scratch/run/big.bin"
  else
    cp "$scratch/made/big.zip" "$scratch/run/pack.zip"
  fi
  if [ ${#force[@]} -gt 0 ]; then printf 'the target as it was' >"$scratch/run/$2"; fi
}

# What the run left: the input and the target as it was (missing, or unchanged), nothing else.
check() {
  local left expected=$2
  left=$(cd "$scratch/run" && ls -A)
  if [ ${#force[@]} -gt 0 ]; then expected=$(printf '%s\n' "$2" "$3" | sort); fi
  if [ "$left" != "$expected" ]; then
    echo "FAIL $1: the folder holds: $left"
    return 1
  fi
  if [ ${#force[@]} -gt 0 ] && [ "$(cat "$scratch/run/$3")" != 'the target as it was' ]; then
    echo "FAIL $1: the target changed"
    return 1
  fi
  echo "ok $1"
}

failed=0
# command, its argument, the file it reads, the target it makes
cases=("zip big.bin big.bin big.zip" "unzip pack.zip pack.zip big.bin")
for row in "${cases[@]}"; do
  read -r command argument input target <<<"$row"
  prepare "$command" "$target"
  line=$(printf '%q ' "$wine" "$probe" "Z:$exe" "Z:$scratch/run" "$command" "${force[@]}" \
    "$argument")
  if script -qec "$line" /dev/null </dev/null | sed 's/\x1b\[[?0-9;]*[A-Za-z]//g'; then
    check "$command Ctrl-C" "$input" "$target" || failed=1
  else
    echo "FAIL $command Ctrl-C: the probe failed"
    failed=1
  fi
  for signal in TERM HUP; do
    prepare "$command" "$target"
    (cd "$scratch/run" && exec "$wine" "$exe" -q "$command" "${force[@]}" "$argument") &
    pid=$!
    # Once the temporary file holds data: a signal in the moment between its creation and its
    # mark for removal, which no Windows program can defer, would leave it.
    for _ in $(seq 3000); do
      [ -n "$(find "$scratch/run" -maxdepth 1 -name '.tolvane-*' -size +0c)" ] && break
      sleep 0.01
    done
    kill "-$signal" "$pid"
    status=0
    wait "$pid" || status=$?
    if [ "$status" -le 128 ]; then
      echo "FAIL $command SIG$signal: it ended with $status, not by the signal"
      failed=1
      continue
    fi
    check "$command SIG$signal" "$input" "$target" || failed=1
  done
done
exit "$failed"
