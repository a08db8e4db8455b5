#!/usr/bin/env bash
# Installs what Tolvane needs, builds it and starts it, saying what it does at each step.
# Without a display the dialog runs on a virtual one (Xvfb): the script then shows the command
# line at work on a sample file, saves a screenshot of the dialog and says how to stop it.
# Arguments are passed to tolvane (for example: scripts/start.sh zip notes.txt).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
mkdir -p "$build"
log=$build/start.log
: >"$log"

step() { printf '== %s\n' "$*"; }

step "Installing the Debian packages Tolvane needs, where missing (may take minutes; log: $log)"
bash "$root/scripts/install-deps.sh" run >>"$log" 2>&1 || { tail -n 20 "$log"; exit 1; }

# A build folder that a plain `cmake -S . -B build` made keeps its generator (CMake refuses to
# change it) and its settings; a new one is made with Ninja.
generator=(-G Ninja)
if [ -f "$build/CMakeCache.txt" ]; then
  generator=()
fi
step "Configuring the build in $build"
cmake -S "$root" -B "$build" "${generator[@]}" -DTOLVANE_BUILD_TESTS=OFF \
  -DTOLVANE_BUILD_BENCH=OFF >>"$log" 2>&1 || { tail -n 20 "$log"; exit 1; }

step "Building (each tenth of the way is shown)"
# Ninja's status lines are [done/total], Make's [ 42%]; a line every tenth says it is moving.
cmake --build "$build" --parallel "$(nproc)" 2>&1 | tee -a "$log" |
  awk '
    match($0, /^\[[0-9]+\/[0-9]+\]/) { split(substr($0, 2, RLENGTH - 2), n, "/"); percent = n[1] * 100 / n[2] }
    match($0, /^\[ *[0-9]+%\]/) { percent = substr($0, 2, RLENGTH - 3) + 0 }
    { tenth = int(percent / 10); if (tenth > shown) { shown = tenth; printf "   %3d%%\n", tenth * 10; fflush() } }'
[ "${PIPESTATUS[0]}" -eq 0 ] || { tail -n 20 "$log"; exit 1; }
tolvane=$build/app/tolvane
step "Built $tolvane ($("$tolvane" --version))"

if [ $# -gt 0 ] || [ -n "${DISPLAY:-}" ] || [ -n "${WAYLAND_DISPLAY:-}" ]; then
  step "Starting tolvane $*"
  exec "$tolvane" "$@"
fi

# No display: first the command line, which needs none, on a sample file.
sample=$build/sample
rm -rf "$sample"
mkdir -p "$sample"
printf 'Tolvane packs each file into a ZIP archive of its own.\n' >"$sample/notes.txt"
step "The command line at work on a sample file in $sample"
# unzip asks before it replaces notes.txt; with no one to ask it would keep it: -f replaces.
for call in "zip notes.txt" "unzip -f notes.zip"; do
  printf '   $ tolvane %s\n' "$call"
  # shellcheck disable=SC2086  # the call's words are meant to be split
  (cd "$sample" && "$tolvane" $call) 2>&1 | sed 's/^/   /'
done
printf '   (notes.zip holds notes.txt; see tolvane --help)\n'

step "No display here: the dialog runs on a virtual X display (Xvfb)"
screenshot=$build/start-screenshot.png
# Inside xvfb-run: the dialog in the background, a screenshot once it has shown, then the wait.
# Qt wants a private runtime folder; a session without a desktop has none.
XDG_RUNTIME_DIR=${XDG_RUNTIME_DIR:-$(mktemp -d)}
export tolvane screenshot XDG_RUNTIME_DIR
# shellcheck disable=SC2016  # the inner shell expands these
xvfb-run -a -s '-screen 0 800x600x24' bash -c '
  "$tolvane" &
  pid=$!
  sleep 2
  if xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$screenshot" 2>/dev/null; then
    echo "   A screenshot of it is saved in $screenshot"
  fi
  echo "   The dialog runs as process $pid. Stop it with Ctrl+C, or: kill $pid"
  wait "$pid"
'
