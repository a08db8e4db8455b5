# Checks shared by the packaging tests, sourced by each of them. Every check prints what is
# wrong and exits 1 at the first fault.
set -euo pipefail

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# Empties the test's own scratch folder and enters it.
enter_fresh_scratch() {
  rm -rf "$TOLVANE_SCRATCH"
  mkdir -p "$TOLVANE_SCRATCH"
  cd "$TOLVANE_SCRATCH"
}

# The value of KEY in the [Desktop Entry] group of a desktop file.
desktop_value() {
  sed -n '/^\[Desktop Entry\]/,/^\[/{s/^'"$1"'=//p}' "$2"
}

# A desktop entry that the validator accepts, launches tolvane under the application id's icon
# and is filed under Utility and Archiving.
check_desktop_entry() {
  local file=$1
  desktop-file-validate "$file" || fail "desktop-file-validate rejects $file"
  [ "$(desktop_value Type "$file")" = Application ] || fail "$file: Type is not Application"
  [ "$(desktop_value Name "$file")" = Tolvane ] || fail "$file: Name is not Tolvane"
  [ "$(desktop_value Exec "$file")" = tolvane ] || fail "$file: Exec is not tolvane"
  [ "$(desktop_value Icon "$file")" = "$TOLVANE_APP_ID" ] || fail "$file: Icon is not $TOLVANE_APP_ID"
  local categories
  categories=";$(desktop_value Categories "$file")"
  for category in Utility Archiving; do
    [[ $categories == *";$category;"* ]] || fail "$file: category $category missing"
  done
}

# Metainfo that the validator accepts (no network), under the application id, launching its
# desktop entry, with a release of the project's version and a content rating.
check_metainfo() {
  local file=$1 version=$2
  appstreamcli validate --no-net "$file" || fail "appstreamcli rejects $file"
  grep -q "<id>$TOLVANE_APP_ID</id>" "$file" || fail "$file: id is not $TOLVANE_APP_ID"
  grep -q "<launchable type=\"desktop-id\">$TOLVANE_APP_ID.desktop</launchable>" "$file" ||
    fail "$file: does not launch $TOLVANE_APP_ID.desktop"
  grep -q "<release version=\"$version\"" "$file" || fail "$file: no release $version"
  grep -q '<content_rating type="oars-1.1"' "$file" || fail "$file: no content rating"
}

# A manual page without warnings from mandoc or man, whose synopsis names every call of the
# command line and which documents the three exit statuses.
check_man_page() {
  local file=$1
  mandoc -T lint -W warning "$file" || fail "mandoc finds faults in $file"
  local text warnings
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $file: $warnings"
  text=$(MANWIDTH=200 man -l "$file" 2>/dev/null | col -bx)
  for call in 'tolvane zip file ...' 'tolvane unzip archive' 'tolvane --help | -h' \
    'tolvane --version'; do
    grep -qF -- "$call" <<<"$text" || fail "$file: synopsis lacks '$call'"
  done
  local statuses
  statuses=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text" | grep -oE '^ +[0-9]+ ' | tr -d ' ' |
    paste -sd ' ')
  [ "$statuses" = "0 1 2" ] || fail "$file: exit statuses are '$statuses', not '0 1 2'"
}

# The executable at path prints the version line of the project's version, with no display.
check_version_runs() {
  local exe=$1 version=$2 output
  output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$exe" --version) || fail "$exe --version failed"
  [ "$output" = "Tolvane $version" ] || fail "$exe --version printed '$output'"
}

# The files an install puts under its prefix, one relative path a line, sorted.
expected_installed_files() {
  {
    echo bin/tolvane
    echo "$TOLVANE_LIBDIR/tolvane/tolvane-dialog.so"
    echo "share/applications/$TOLVANE_APP_ID.desktop"
    echo "share/metainfo/$TOLVANE_APP_ID.metainfo.xml"
    for size in 16 32 48 256; do
      echo "share/icons/hicolor/${size}x$size/apps/$TOLVANE_APP_ID.png"
    done
    echo "share/icons/hicolor/scalable/apps/$TOLVANE_APP_ID.svg"
    echo share/man/man1/tolvane.1.gz
  } | LC_ALL=C sort
}

# Exactly the expected files under prefix, each of them what it should be: every metadata file
# valid, every icon a picture of its folder's size, and the executable printing its version.
check_installed_tree() {
  local prefix=$1 version=$2 found
  found=$(cd "$prefix" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort)
  [ "$found" = "$(expected_installed_files)" ] ||
    fail "installed files differ: $(diff <(expected_installed_files) <(echo "$found") || true)"
  # validate-tree also finds the desktop entry that the metainfo launches.
  appstreamcli validate-tree --no-net "$(dirname "$prefix")" ||
    fail "appstreamcli rejects the installed tree"
  check_desktop_entry "$prefix/share/applications/$TOLVANE_APP_ID.desktop"
  check_metainfo "$prefix/share/metainfo/$TOLVANE_APP_ID.metainfo.xml" "$version"
  local man_page=$TOLVANE_SCRATCH/tolvane.1
  gzip -dc "$prefix/share/man/man1/tolvane.1.gz" >"$man_page" || fail "man page is not gzip data"
  check_man_page "$man_page"
  for size in 16 32 48 256; do
    file -b "$prefix/share/icons/hicolor/${size}x$size/apps/$TOLVANE_APP_ID.png" |
      grep -q "^PNG image data, $size x $size," || fail "icon ${size}x$size is not a $size px PNG"
  done
  file -b "$prefix/share/icons/hicolor/scalable/apps/$TOLVANE_APP_ID.svg" | grep -q SVG ||
    fail "scalable icon is not an SVG picture"
  check_version_runs "$prefix/bin/tolvane" "$version"
}
