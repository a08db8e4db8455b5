#!/usr/bin/env bash
# Installs what Tolvane needs, builds it and starts it. Without a display it runs under xvfb-run.
# Arguments are passed to tolvane (for example: scripts/start.sh zip notes.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" run
bash "$root/scripts/build.sh" "$root/build" -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCH=OFF >/dev/null
if [ $# -eq 0 ] && [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a "$root/build/app/tolvane"
fi
exec "$root/build/app/tolvane" "$@"
