#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time from its seed corpus.
# Any crash, leak, timeout or sanitizer report fails the run; the input that caused it is kept
# in BUILD_DIR/artifacts. Usage: fuzz.sh [BUILD_DIR [SECONDS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-fuzz}
seconds=${2:-60}
targets=(reader_fuzz round_trip_fuzz)

CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DTOLVANE_WERROR=ON \
  -DTOLVANE_BUILD_FUZZ=ON -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCH=OFF
cmake --build "$dir" --parallel "$(nproc)" --target "${targets[@]}"

mkdir -p "$dir/artifacts"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in "${targets[@]}"; do
  echo "== fuzz $target for ${seconds}s =="
  # New inputs go to a scratch corpus, so the seeds in the repository stay as they are.
  work="$dir/corpus/$target"
  mkdir -p "$work"
  "$dir/fuzz/$target" "$work" "$root/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
    -dict="$root/fuzz/zip.dict" -artifact_prefix="$dir/artifacts/$target-" \
    -print_final_stats=1
done
