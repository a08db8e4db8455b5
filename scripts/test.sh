#!/usr/bin/env bash
# Installs every package the tests need, builds Tolvane and runs every test.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" test
jobs=$(nproc)

echo "== build and test =="
bash "$root/scripts/build.sh" "$root/build-test" -DTOLVANE_WERROR=ON
ctest --test-dir "$root/build-test" --output-on-failure --parallel "$jobs" --timeout 300
