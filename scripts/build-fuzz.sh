#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into one tree (preset fuzz). Usage: build-fuzz.sh BUILD_DIR
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=$1
# shellcheck source=scripts/fuzz_settings.sh
. "$root/scripts/fuzz_settings.sh"
cmake -S "$root" --preset fuzz -B "$dir"
cmake --build "$dir" --parallel "$(nproc)" --target "${fuzz_targets[@]}"
