#!/usr/bin/env bash
# Configures and builds one tree from a preset of CMakePresets.json (dev, none, asan, fuzz,
# windows). Usage: build.sh PRESET BUILD_DIR [cmake options...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
preset=$1
dir=$2
shift 2
cmake -S "$root" --preset "$preset" -B "$dir" "$@"
cmake --build "$dir" --parallel "$(nproc)"
