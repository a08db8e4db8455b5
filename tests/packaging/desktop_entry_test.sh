#!/usr/bin/env bash
# The desktop entry of the source tree. Usage: desktop_entry_test.sh DESKTOP_FILE
# shellcheck source=tests/packaging/packaging_checks.sh
source "$(dirname "$0")/packaging_checks.sh"
check_desktop_entry "$1"
