#!/usr/bin/env bash
# Installs every package the tests need, runs the check stage (scripts/check.sh: formatting, the
# scripts and clang-tidy), builds Tolvane and runs every test: in the normal
# build, in a build without a user interface that never looks for Qt, again in a build under
# AddressSanitizer (with leak checks) and UndefinedBehaviorSanitizer, then each fuzz target
# for a bounded time, and last the Windows build's suites under Wine.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh" test
jobs=$(nproc)

echo "== check =="
bash "$root/scripts/check.sh"

echo "== build and test =="
bash "$root/scripts/build.sh" "$root/build-test" -DTOLVANE_WERROR=ON
ctest --test-dir "$root/build-test" --output-on-failure --parallel "$jobs" --timeout 300

echo "== build and test without a user interface (no Qt) =="
bash "$root/scripts/build.sh" "$root/build-none" -DTOLVANE_WERROR=ON -DTOLVANE_UI=none \
  -DCMAKE_DISABLE_FIND_PACKAGE_Qt6=ON -DTOLVANE_BUILD_BENCH=OFF
# The files past 4 GiB (label large) ran in the normal build; their code is the same here.
ctest --test-dir "$root/build-none" --output-on-failure --parallel "$jobs" --timeout 300 -LE large

echo "== build and test under the sanitizers =="
bash "$root/scripts/build.sh" "$root/build-asan" -DTOLVANE_WERROR=ON -DTOLVANE_SANITIZE=ON \
  -DTOLVANE_BUILD_BENCH=OFF
# Any report ends the test that caused it. The suppressions cover only libraries' own leaks.
# The files past 4 GiB are left to the normal build: the Zip64 code runs here through the
# archive suite's overflow tests on sparse files. So is the package, which is made from a release
# build's hardened program, not from instrumented code.
ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1 \
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
LSAN_OPTIONS=suppressions=$root/tests/sanitizer/lsan.supp:print_suppressions=0 \
  ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" --timeout 600 -LE 'large|packaging'

echo "== fuzz =="
bash "$root/scripts/fuzz-check.sh"

echo "== Windows build and tests under Wine =="
# The Linux build's tolvane joins the interop test of the Windows program.
bash "$root/scripts/test-windows.sh" "$root/build-windows" \
  -DTOLVANE_LINUX_PEER="$root/build-test/app/tolvane"
