#!/usr/bin/env bash
# The fuzz stage of the test run, deterministic: the same commit gives the same answer. Each
# target first runs every seed and every regression input in the repository, then mutates them
# for a fixed number of runs from a fixed seed. Any crash, leak, timeout or sanitizer report fails
# the stage; the input is kept in BUILD_DIR/artifacts. Usage: fuzz-check.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-fuzz}
# shellcheck source=scripts/fuzz_settings.sh
. "$root/scripts/fuzz_settings.sh"
declare -A runs=([reader_fuzz]=80000 [round_trip_fuzz]=60000)

bash "$root/scripts/build-fuzz.sh" "$dir"

# The targets' scratch folders get names of the same length in every run, and addresses do not
# move: both reach the coverage that steers the mutations. Comparison operands are not traced
# for the same reason (they hold paths and addresses), and the corpus is not reloaded from its
# folder every second, which made the mutations depend on the machine's speed.
export TMPDIR=/tmp
fixed_layout=(setarch "$(uname -m)" --addr-no-randomize)
mkdir -p "$dir/artifacts"
for target in "${fuzz_targets[@]}"; do
  binary="$dir/fuzz/$target"
  inputs=("$root/fuzz/corpus/$target")
  [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
  options=(-timeout=20 -rss_limit_mb=2048 -max_len=65536 -artifact_prefix="$dir/artifacts/$target-")

  echo "== fuzz $target: the seeds and regression inputs =="
  "${fixed_layout[@]}" "$binary" "${options[@]}" -runs=0 "${inputs[@]}"

  echo "== fuzz $target: ${runs[$target]} runs from seed 1 =="
  # A fresh scratch corpus each time: what earlier runs added would change the mutations.
  work="$dir/corpus-check/$target"
  rm -rf "$work"
  mkdir -p "$work"
  "${fixed_layout[@]}" "$binary" "${options[@]}" "$work" "${inputs[@]}" -seed=1 \
    -runs="${runs[$target]}" -use_cmp=0 -use_memmem=0 -reload=0 -dict="$root/fuzz/zip.dict" \
    -print_final_stats=1
done
