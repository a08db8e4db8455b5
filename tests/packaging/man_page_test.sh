#!/usr/bin/env bash
# The manual page of the source tree. Usage: man_page_test.sh MAN_PAGE VERSION
# shellcheck source=tests/packaging/packaging_checks.sh
source "$(dirname "$0")/packaging_checks.sh"
check_man_page "$1" "$2"
