#!/usr/bin/env bash
# Installs every package the tests need, runs the check stage (scripts/check.sh: formatting, the
# scripts and clang-tidy), builds Tolvane and runs every test: in the normal
# build, in a build without a user interface that never looks for Qt, again in a build under
# AddressSanitizer (with leak checks) and UndefinedBehaviorSanitizer, then each fuzz target
# for a bounded time, and last the suites of the 64-bit and the 32-bit Windows programs under
# Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" test
jobs=$(nproc)

echo "== check =="
bash "$root/scripts/check.sh"

echo "== build and test =="
# Each build and its tests come from a preset of CMakePresets.json, which holds their options.
bash "$root/scripts/build.sh" dev "$root/build-test"
ctest --preset dev --test-dir "$root/build-test" --parallel "$jobs"

echo "== build and test without a user interface (no Qt) =="
bash "$root/scripts/build.sh" none "$root/build-none"
ctest --preset none --test-dir "$root/build-none" --parallel "$jobs"

echo "== build and test under the sanitizers =="
# Any report ends the test that caused it; the suppressions cover only libraries' own leaks.
# The files past 4 GiB are left to the normal build: the Zip64 code runs here through the
# archive suite's overflow tests on sparse files. So is the package, which is made from a release
# build's hardened program, not from instrumented code.
bash "$root/scripts/build.sh" asan "$root/build-asan"
ctest --preset asan --test-dir "$root/build-asan" --parallel "$jobs"

echo "== fuzz =="
bash "$root/scripts/fuzz-check.sh"

echo "== Windows build and tests under Wine =="
# The Linux build's tolvane joins the interop test of the Windows program.
bash "$root/scripts/test-windows.sh" "$root/build-windows" \
  -DTOLVANE_LINUX_PEER="$root/build-test/app/tolvane"
