# The AppStream metainfo of the source tree. Usage: metainfo_test.sh METAINFO_FILE VERSION
source "$(dirname "$0")/packaging_checks.sh"
check_metainfo "$1" "$2"
