#!/usr/bin/env bash
# What the progress line costs: `tolvane zip` and `tolvane unzip` of one large text input with
# standard error on a pseudo-terminal (script(1)) and the line drawn from the first block on,
# against the same calls with standard error in a file, where no line is drawn.
#
# Usage: bench/progress.sh [--build DIR] [--runs N] [--megabytes M]
#   --build DIR     build tree holding app/tolvane (default: ROOT/build; use a Release build)
#   --runs N        timed runs per way, interleaved; medians are printed (default 7)
#   --megabytes M   size of the text input (default 100)
# Wall times move by many per cent on a busy machine; the instructions do not: with valgrind
# at hand, callgrind also counts both ways on a 4 MiB slice of the input.
# Exits 1 when a call fails, 77 when tolvane or script is missing.
set -euo pipefail
export LC_ALL=C

root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build
runs=7
megabytes=100
while [ $# -gt 0 ]; do
  case $1 in
    --build) build=$(cd "$2" && pwd); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --megabytes) megabytes=$2; shift 2 ;;
    *) sed -n '5,8p' "$0" >&2; exit 2 ;;
  esac
done
tolvane=$build/app/tolvane
[ -x "$tolvane" ] || { echo "progress.sh: $tolvane is missing; build first" >&2; exit 77; }
command -v script >/dev/null || { echo "progress.sh: script(1) is missing" >&2; exit 77; }
py=$(command -v /usr/bin/python3 || command -v python3)
work=$(mktemp -d "${TMPDIR:-/tmp}/tolvane-progress-XXXXXX")
trap 'rm -rf "$work"' EXIT
"$py" "$root/bench/gather_inputs.py" text "$work/text" $((megabytes << 20))

# run WAY COMMAND: times one call; sets elapsed (s). On the terminal way the call runs under
# script, whose own start is timed too: the plain way runs under it as well, with standard
# error sent to a file inside, so that both ways carry the same overhead.
run() {
  local way=$1 command=$2 redirect=""
  [ "$way" = terminal ] || redirect=" 2>$work/err"
  local start=$EPOCHREALTIME
  TOLVANE_PROGRESS_DELAY=0 script -qec "$tolvane $command$redirect" /dev/null >"$work/shown" ||
    { echo "progress.sh: $command failed: $(cat "$work/shown")" >&2; exit 1; }
  local stop=$EPOCHREALTIME
  elapsed=$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.6f", b - a }')
  if [ "$way" = terminal ]; then
    grep -q '%' "$work/shown" || { echo "progress.sh: no progress line was drawn" >&2; exit 1; }
  fi
}

median() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The two ways take turns at going first, so that neither always meets a cold cache.
ways() { if ((round % 2 == 0)); then echo file terminal; else echo terminal file; fi; }
declare -A times=()
for ((round = 0; round < runs; round++)); do
  for way in $(ways); do
    rm -f "$work/text.zip"
    run "$way" "zip -f $work/text"
    times[zip $way]+=" $elapsed"
  done
done
mv "$work/text" "$work/text.source"
for ((round = 0; round < runs; round++)); do
  for way in $(ways); do
    run "$way" "unzip -f $work/text.zip"
    times[unzip $way]+=" $elapsed"
  done
done
cmp -s "$work/text" "$work/text.source" || { echo "progress.sh: extracted wrongly" >&2; exit 1; }

echo "tolvane progress line: $megabytes MiB of text, $runs runs per way, medians; $(date -u +%FT%TZ)"
printf '%-6s %12s %12s %8s\n' call "no line ms" "line ms" change
for call in zip unzip; do
  # shellcheck disable=SC2086
  plain=$(median ${times[$call file]})
  # shellcheck disable=SC2086
  shown=$(median ${times[$call terminal]})
  awk -v c="$call" -v a="$plain" -v b="$shown" \
    'BEGIN { printf "%-6s %12.1f %12.1f %+7.2f%%\n", c, a * 1000, b * 1000, (b - a) / a * 100 }'
done

# instructions WAY COMMAND: the instructions callgrind counts for one call; sets count.
instructions() {
  local way=$1 command=$2 redirect=""
  [ "$way" = terminal ] || redirect=" 2>$work/err"
  TOLVANE_PROGRESS_DELAY=0 script -qec "valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    --log-file=$work/callgrind $tolvane $command$redirect" /dev/null >"$work/shown" ||
    { echo "progress.sh: callgrind of $command failed" >&2; exit 1; }
  count=$(sed -n 's/.*Collected : \([0-9]*\).*/\1/p' "$work/callgrind")
}
if command -v valgrind >/dev/null; then
  head -c $((4 << 20)) "$work/text.source" >"$work/slice"
  printf '\n%-6s %14s %14s %8s   (instructions, 4 MiB slice)\n' call "no line" line change
  for call in zip unzip; do
    target=$work/slice
    [ "$call" = zip ] || target=$work/slice.zip
    instructions file "$call -f $target"
    plain=$count
    instructions terminal "$call -f $target"
    awk -v c="$call" -v a="$plain" -v b="$count" \
      'BEGIN { printf "%-6s %14d %14d %+7.3f%%\n", c, a, b, (b - a) / a * 100 }'
  done
fi
