#!/usr/bin/env bash
# The Win32 read-only, replacement and attribute tests once more as an ordinary user (nobody),
# with a Wine prefix and a home of that user's own: as root, Wine lets a read-only file be
# opened for writing and given new times, which would hide a fault there.
# Usage: ordinary_user_test.sh WIN32_TESTS_EXE   (exit 77, skipped, when not run as root)
set -euo pipefail
tests=$(realpath "$1")
filter='Win32Attributes.*:Win32File.ReadOnly*:Win32File.Rename*:Win32File.TruncatingCreate*'
filter+=':Win32Commands.*ReadOnly*'
if [ "$(id -u)" -ne 0 ] || ! command -v runuser >/dev/null; then
  echo "skipped: switching to an ordinary user needs root and runuser; the read-only cases ran" \
       "only as $(id -un)"
  exit 77
fi
user=nobody
# The user gets a copy of the tests in a folder of its own, and works there: the build tree may
# stand where others cannot reach (a clone inside a private temporary folder).
scratch=$(mktemp -d)
cp "$tests" "$scratch/"
chown -R "$user" "$scratch"
tests=$scratch/$(basename "$tests")
cd "$scratch"
as_user() {
  runuser -u "$user" -- env -i PATH="$PATH" HOME="$scratch" WINEPREFIX="$scratch/prefix" \
    WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml= TZ="${TZ:-Europe/Berlin}" "$@"
}
finish() {
  as_user /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$scratch"
}
trap finish EXIT
as_user mkdir "$scratch/prefix"
as_user /usr/lib/wine/wineserver -p
as_user /usr/lib/wine/wine64 wineboot -i </dev/null >/dev/null 2>&1
as_user /usr/lib/wine/wine64 "$tests" --gtest_filter="$filter" --gtest_brief=1
