#!/usr/bin/env bash
# The AppStream metainfo of the source tree. Usage: metainfo_test.sh METAINFO_FILE VERSION
# shellcheck source=tests/packaging/packaging_checks.sh
source "$(dirname "$0")/packaging_checks.sh"
check_metainfo "$1" "$2"
