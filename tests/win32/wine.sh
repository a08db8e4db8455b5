#!/usr/bin/env bash
# Runs a Windows program under Wine, quietly: the CTest emulator of the Windows builds. The 64-bit
# loader hands a 32-bit program to the 32-bit one (wine32), both in the one prefix.
# The caller provides WINEPREFIX (scripts/test-windows.sh makes a fresh one and starts its
# server); no Mono or Gecko is asked for.
set -euo pipefail
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
exec /usr/lib/wine/wine64 "$@"
