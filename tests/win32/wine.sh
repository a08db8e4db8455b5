#!/usr/bin/env bash
# Runs a Windows program under 64-bit Wine, quietly: the CTest emulator of the Windows build.
# The caller provides WINEPREFIX (scripts/test-windows.sh makes a fresh one and starts its
# server); no Mono or Gecko is asked for.
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec /usr/lib/wine/wine64 "$@"
