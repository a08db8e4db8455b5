#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into one tree. Usage: build-fuzz.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DTOLVANE_WERROR=ON \
  -DTOLVANE_BUILD_FUZZ=ON -DTOLVANE_BUILD_TESTS=OFF -DTOLVANE_BUILD_BENCH=OFF
cmake --build "$dir" --parallel "$(nproc)" --target reader_fuzz round_trip_fuzz
