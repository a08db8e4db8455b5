#!/usr/bin/env bash
# `cpack -G DEB` gives one tolvane_*.deb that names its runtime packages, installs the same tree
# as `cmake --install` under /usr, and whose extracted tolvane runs.
# Usage: debian_package_test.sh BUILD_DIR VERSION
# shellcheck source=tests/packaging/packaging_checks.sh
source "$(dirname "$0")/packaging_checks.sh"
build=$1 version=$2
enter_fresh_scratch
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$TOLVANE_SCRATCH/out" >cpack.log 2>&1 ||
  fail "cpack failed: $(cat cpack.log)"
shopt -s nullglob
debs=(out/tolvane_*.deb)
[ ${#debs[@]} -eq 1 ] || fail "cpack made ${#debs[@]} packages named tolvane_*.deb"
deb=$TOLVANE_SCRATCH/${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = tolvane ] || fail "package name is not tolvane"
[ "$(dpkg-deb -f "$deb" Version)" = "$version-1" ] || fail "package version is not $version-1"
# Depends is what dpkg-shlibdeps found in the ELF files, nothing named by hand: the libraries
# that hold the xcb platform plugin (libqt6gui6) among them.
depends=", $(dpkg-deb -f "$deb" Depends),"
for package in libc6 libqt6widgets6 libqt6gui6 zlib1g; do
  [[ $depends =~ ,\ ${package}[\ ,] ]] || fail "Depends lacks $package:$depends"
done
[[ $depends =~ qt6-qpa-plugins ]] && fail "Depends names qt6-qpa-plugins (VNC and TUIO only):$depends"
recommends=", $(dpkg-deb -f "$deb" Recommends),"
for package in qt6-wayland qt6-gtk-platformtheme; do
  [[ $recommends =~ ,\ ${package}[\ ,] ]] || fail "Recommends lacks $package:$recommends"
done
# Where apt knows Debian's packages, each one recommended is among them.
if apt-cache show libc6 >/dev/null 2>&1; then
  for package in qt6-wayland qt6-gtk-platformtheme; do
    apt-cache show "$package" >/dev/null 2>&1 || fail "Recommends names $package, unknown to apt"
  done
fi

dpkg -x "$deb" root || fail "dpkg -x cannot extract $deb"
check_installed_tree root/usr "$version"
file -b root/usr/bin/tolvane | grep -q ', stripped' || fail "packaged executable is not stripped"

# apt resolves the package's dependencies against this machine's packages, as it would
# on installing it.
if command -v apt-get >/dev/null; then
  apt-get install -s "$deb" >apt.log 2>&1 || fail "apt-get cannot install $deb: $(cat apt.log)"
  grep -q '^Inst tolvane ' apt.log || fail "apt-get would not install tolvane: $(cat apt.log)"
fi

# lintian finds nothing to object to: no error and no warning.
lintian --allow-root --fail-on error,warning "$deb" >lintian.log 2>&1 ||
  fail "lintian objects to $deb: $(cat lintian.log)"

# The hardening Debian expects, in both ELF files: a position-independent executable, read-only
# relocations bound at start, stack protectors, and fortified calls in the executable.
# Each query's output is taken whole before it is searched: grep -q would stop reading early and
# fail the pipe.
for elf in root/usr/bin/tolvane "root/usr/$TOLVANE_LIBDIR/tolvane/tolvane-dialog.so"; do
  headers=$(readelf -lW "$elf") dynamic=$(readelf -dW "$elf") symbols=$(nm -D "$elf")
  grep -q GNU_RELRO <<<"$headers" || fail "$elf has no read-only relocations"
  grep -q BIND_NOW <<<"$dynamic" || fail "$elf does not bind at start"
  grep -q __stack_chk_fail <<<"$symbols" || fail "$elf has no stack protector"
done
grep -q 'FLAGS_1.*PIE' <<<"$(readelf -dW root/usr/bin/tolvane)" ||
  fail "tolvane is not a position-independent executable"
grep -q '_chk@' <<<"$(nm -D root/usr/bin/tolvane)" || fail "tolvane calls no fortified function"
