#!/usr/bin/env bash
# Ctrl-C during a long zip of tolvane.exe leaves nothing behind: interrupt_probe.exe starts the
# zip in a console it shares with it (Wine gives one to programs started on a terminal, so the
# probe runs on a pseudo-terminal of script's), sends Ctrl-C once the temporary file is there,
# and lists the folder after the zip has ended.
# Usage: interrupt_test.sh INTERRUPT_PROBE_EXE TOLVANE_EXE   (WINEPREFIX set, its server running)
set -euo pipefail
probe=$(realpath "$1")
exe=$(realpath "$2")
wine=$(cd "$(dirname "$0")" && pwd)/wine.sh
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
# Random bytes do not shrink: the zip takes long enough to be caught while it writes.
head -c 200000000 /dev/urandom >"$scratch/big.bin"
command=$(printf '%q ' "$wine" "$probe" "Z:$exe" "Z:$scratch" big.bin)
script -qec "$command" /dev/null </dev/null | sed 's/\x1b\[[?0-9;]*[A-Za-z]//g'
