#!/usr/bin/env bash
# Random fuzzing for developers, outside the test run: each target for a while on several
# workers, from the seeds, the regression inputs and what earlier runs of this script found
# (kept in BUILD_DIR/corpus). A crash, leak, timeout or sanitizer report is kept in
# BUILD_DIR/artifacts. Make every finding a file in fuzz/regressions/TARGET/ and a test row in
# the commit that mends it.
# Usage: fuzz.sh [--seconds N] [--workers N] [--build DIR] [TARGET...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$root/build-fuzz
seconds=600
workers=$(( $(nproc) > 1 ? $(nproc) / 2 : 1 ))
targets=()
while [ $# -gt 0 ]; do
  case $1 in
    --seconds) seconds=$2; shift 2 ;;
    --workers) workers=$2; shift 2 ;;
    --build) dir=$2; shift 2 ;;
    -h|--help) sed -n '2,7p' "$0"; exit 0 ;;
    *) targets+=("$1"); shift ;;
  esac
done
# shellcheck source=scripts/fuzz_settings.sh
. "$root/scripts/fuzz_settings.sh"
[ ${#targets[@]} -gt 0 ] || targets=("${fuzz_targets[@]}")

bash "$root/scripts/build-fuzz.sh" "$dir"

mkdir -p "$dir/artifacts"
status=0
for target in "${targets[@]}"; do
  echo "== fuzz $target for ${seconds}s on $workers workers =="
  work="$dir/corpus/$target"
  mkdir -p "$work"
  inputs=("$root/fuzz/corpus/$target")
  [ -d "$root/fuzz/regressions/$target" ] && inputs+=("$root/fuzz/regressions/$target")
  # -fork keeps fuzzing past a finding, so that one run can bring several.
  "$dir/fuzz/$target" "$work" "${inputs[@]}" -fork="$workers" -ignore_crashes=1 \
    -ignore_timeouts=1 -ignore_ooms=1 -max_total_time="$seconds" -timeout=10 \
    -rss_limit_mb=2048 -max_len=65536 -dict="$root/fuzz/zip.dict" \
    -artifact_prefix="$dir/artifacts/$target-" -print_final_stats=1 || status=1
done
findings=$(find "$dir/artifacts" -type f | wc -l)
echo "findings in $dir/artifacts: $findings"
[ "$findings" -eq 0 ] && [ $status -eq 0 ]
