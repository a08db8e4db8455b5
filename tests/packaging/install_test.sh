#!/usr/bin/env bash
# `cmake --install` of the build tree into a scratch DESTDIR puts the executable, the desktop
# entry, the metainfo, the icons and the manual page where GNUInstallDirs says, and nothing else.
# Usage: install_test.sh BUILD_DIR VERSION
# shellcheck source=tests/packaging/packaging_checks.sh
source "$(dirname "$0")/packaging_checks.sh"
build=$1 version=$2
enter_fresh_scratch
DESTDIR=$TOLVANE_SCRATCH/root cmake --install "$build" --prefix /usr >install.log ||
  fail "cmake --install failed: $(cat install.log)"
check_installed_tree "$TOLVANE_SCRATCH/root/usr" "$version"
