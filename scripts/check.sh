#!/usr/bin/env bash
# The check stage: clang-format over the tracked C++ files, shellcheck over the scripts, and
# clang-tidy (.clang-tidy) over every source the build compiles. Any finding fails it. .ci/run
# runs it before the tests; as a pre-commit hook: ln -s ../../scripts/check.sh .git/hooks/pre-commit
# Usage: check.sh [BUILD_DIR]   (default ROOT/build-check, configured here with clang, the fuzz
# targets included, so that its compile_commands.json names every source)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-$root/build-check}
cd "$root"
failed=()

echo "== clang-format =="
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror || failed+=(clang-format)

echo "== shellcheck =="
{ git ls-files -z '*.sh'; printf '.ci/run\0'; } | xargs -0 shellcheck -x || failed+=(shellcheck)

echo "== clang-tidy =="
CC=clang CXX=clang++ cmake -S "$root" -B "$dir" -G Ninja -DTOLVANE_BUILD_FUZZ=ON >/dev/null
# The sources of this tree, not the build's generated ones; the Win32 backend is not in a Linux
# build's list and is checked by its own cross build.
run-clang-tidy -p "$dir" -j "$(nproc)" -quiet "^$root/(app|archive|platform|tests|bench|fuzz)/" \
  >"$dir/clang-tidy.log" 2>&1 || failed+=(clang-tidy)
grep -E '(warning|error):' "$dir/clang-tidy.log" | sort -u || true

if [ ${#failed[@]} -gt 0 ]; then
  echo "check.sh: findings of ${failed[*]}" >&2
  exit 1
fi
echo "check.sh: no findings"
