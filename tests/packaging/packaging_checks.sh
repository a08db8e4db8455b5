#!/usr/bin/env bash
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
  [ "$(desktop_value Exec "$file")" = "tolvane %F" ] || fail "$file: Exec is not 'tolvane %F'"
  [ "$(desktop_value MimeType "$file")" = "application/zip;" ] ||
    fail "$file: MimeType is not application/zip"
  # Qt names the window class after the application name, the caption of every message box.
  [ "$(desktop_value StartupWMClass "$file")" = Tolvane ] || fail "$file: StartupWMClass is not Tolvane"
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
  grep -q '<project_license>MIT</project_license>' "$file" || fail "$file: licence is not MIT"
}

# The value of KEY in group GROUP of an ini-style file.
group_value() {
  local group=$1 key=$2 file=$3
  awk -v g="[$group]" -v k="$key" '
    /^\[/ { inside = ($0 == g) }
    inside && index($0, k "=") == 1 { print substr($0, length(k) + 2) }' "$file"
}

# The arguments a launcher gives the program of group's Exec line in file for two files, one
# with a space in its name and one beginning with '-': GLib's reading of the line (Nemo's, and
# the freedesktop.org Exec rules that KIO follows too), as a stand-in tolvane on PATH
# records them. They must be the given words and then the two paths, one argument each.
check_exec_arguments() {
  local file=$1 group=$2 probe=$TOLVANE_SCRATCH/exec-probe i
  shift 2
  rm -rf "$probe"
  mkdir -p "$probe/bin"
  cat >"$probe/bin/tolvane" <<'EOF'
#!/bin/sh
printf '%s\0' "$@" >"$RECORD.part" && mv "$RECORD.part" "$RECORD"
EOF
  chmod +x "$probe/bin/tolvane"
  printf '[Desktop Entry]\nType=Application\nName=Probe\nExec=%s\n' \
    "$(group_value "$group" Exec "$file")" >"$probe/probe.desktop"
  desktop-file-validate "$probe/probe.desktop" ||
    fail "$file: the Exec line of [$group] is no valid command line"
  : >"$probe/two words.zip"
  : >"$probe/-dash.zip"
  RECORD=$probe/arguments PATH=$probe/bin:$PATH gio launch "$probe/probe.desktop" \
    "$probe/two words.zip" "$probe/-dash.zip" || fail "$file: gio cannot launch [$group]"
  for ((i = 0; i < 200; i++)); do
    [ -e "$probe/arguments" ] && break
    sleep 0.05
  done
  printf '%s\0' "$@" "$probe/two words.zip" "$probe/-dash.zip" | cmp -s - "$probe/arguments" ||
    fail "$file: [$group] runs tolvane with: $(tr '\0' ' ' <"$probe/arguments" 2>/dev/null)"
}

# TRUE when the desktop's MIME database types path as mime or as a type derived from it, as
# both file managers match their entries to the files chosen.
is_of_mime_type() {
  local path=$1 mime=$2 type
  type=$(gio info -a standard::content-type "$path" | sed -n 's/^ *standard::content-type: //p')
  while [ -n "$type" ]; do
    [ "$type" = "$mime" ] && return 0
    type=$(awk -v t="$type" '$1 == t { print $2; exit }' /usr/share/mime/subclasses)
  done
  return 1
}

# An entry for mime (one type, ZIP archives) offered on ZIP archives whatever their name's case,
# on Java archives, which are ZIP archives, and on no text file or other archive.
check_offered_on_zip_archives() {
  local file=$1 mime=${2%;} samples=$TOLVANE_SCRATCH/mime-samples name
  rm -rf "$samples"
  mkdir -p "$samples"
  for name in note.zip NOTE.ZIP classes.jar; do
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1], "w").writestr("note.txt", "x")' \
      "$samples/$name"
    is_of_mime_type "$samples/$name" "$mime" || fail "$file: $mime leaves out $name"
  done
  printf 'plain text\n' >"$samples/note.txt"
  tar -czf "$samples/note.tar.gz" -C "$samples" note.txt
  for name in note.txt note.tar.gz; do
    ! is_of_mime_type "$samples/$name" "$mime" || fail "$file: $mime takes in $name"
  done
}

# A Dolphin service menu as KIO reads one (no validator knows Type=Service): a service of the
# pop-up menu's plugin type for mime, whose one action is named name and runs exec, giving
# tolvane the words of exec before its %F and then each file.
check_dolphin_menu() {
  local file=$1 mime=$2 name=$3 exec=$4 action
  [ "$(group_value 'Desktop Entry' Type "$file")" = Service ] || fail "$file: Type is not Service"
  [ "$(group_value 'Desktop Entry' X-KDE-ServiceTypes "$file")" = KonqPopupMenu/Plugin ] ||
    fail "$file: not a KonqPopupMenu/Plugin"
  [ "$(group_value 'Desktop Entry' MimeType "$file")" = "$mime;" ] || fail "$file: MimeType is not $mime"
  action=$(group_value 'Desktop Entry' Actions "$file")
  action=${action%;}
  if [ -z "$action" ] || [[ $action == *";"* ]]; then
    fail "$file: not exactly one action: '$action'"
  fi
  [ "$(group_value "Desktop Action $action" Name "$file")" = "$name" ] ||
    fail "$file: action $action is not named '$name'"
  [ "$(group_value "Desktop Action $action" Exec "$file")" = "$exec" ] ||
    fail "$file: action $action does not run '$exec'"
  [ "$(group_value "Desktop Action $action" Icon "$file")" = "$TOLVANE_APP_ID" ] ||
    fail "$file: action $action has no Tolvane icon"
  local words
  read -ra words <<<"${exec% %F}"
  check_exec_arguments "$file" "Desktop Action $action" "${words[@]:1}"
}

# A Nemo action as Nemo reads one (Nemo has no validator): the [Nemo Action] group with its
# name, command and icon, on a selection of at least one file matching selector (KEY=VALUE);
# the command gives tolvane the words of exec before its %F and then each file.
check_nemo_action() {
  local file=$1 selector=$2 name=$3 exec=$4
  grep -qx '\[Nemo Action\]' "$file" || fail "$file: no [Nemo Action] group"
  [ "$(group_value 'Nemo Action' Name "$file")" = "$name" ] || fail "$file: Name is not '$name'"
  [ "$(group_value 'Nemo Action' Exec "$file")" = "$exec" ] || fail "$file: Exec is not '$exec'"
  [ "$(group_value 'Nemo Action' Icon-Name "$file")" = "$TOLVANE_APP_ID" ] || fail "$file: no icon"
  [ "$(group_value 'Nemo Action' Selection "$file")" = notnone ] ||
    fail "$file: Selection is not notnone"
  [ "$(group_value 'Nemo Action' "${selector%%=*}" "$file")" = "${selector#*=}" ] ||
    fail "$file: ${selector%%=*} is not ${selector#*=}"
  local words
  read -ra words <<<"${exec% %F}"
  check_exec_arguments "$file" 'Nemo Action' "${words[@]:1}"
}

# The context menus of both file managers under share, each running the desktop's form of its
# command on the files the file manager passes.
check_file_manager_menus() {
  local share=$1 entry file name command
  check_dolphin_menu "$share/kio/servicemenus/tolvane-zip.desktop" all/allfiles \
    "Zip with Tolvane" "tolvane --desktop zip -- %F"
  check_nemo_action "$share/nemo/actions/tolvane-zip.nemo_action" "Extensions=nodirs;" \
    "Zip with Tolvane" "tolvane --desktop zip -- %F"
  for entry in "unzip:Unzip with Tolvane:unzip" "unzip-all:Extract all with Tolvane:unzip --all"; do
    IFS=: read -r file name command <<<"$entry"
    check_dolphin_menu "$share/kio/servicemenus/tolvane-$file.desktop" application/zip \
      "$name" "tolvane --desktop $command -- %F"
    check_offered_on_zip_archives "$share/kio/servicemenus/tolvane-$file.desktop" \
      "$(group_value 'Desktop Entry' MimeType "$share/kio/servicemenus/tolvane-$file.desktop")"
    check_nemo_action "$share/nemo/actions/tolvane-$file.nemo_action" \
      "Mimetypes=application/zip;" "$name" "tolvane --desktop $command -- %F"
    check_offered_on_zip_archives "$share/nemo/actions/tolvane-$file.nemo_action" \
      "$(group_value 'Nemo Action' Mimetypes "$share/nemo/actions/tolvane-$file.nemo_action")"
  done
}

# A manual page without warnings from mandoc or man, headed "General Commands Manual" with the
# version in its footer, whose synopsis names every call of the command line, which documents
# the three exit statuses and has its authors and its licence.
check_man_page() {
  local file=$1 version=$2
  mandoc -T lint -W warning "$file" || fail "mandoc finds faults in $file"
  local text warnings
  warnings=$(MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "man warns about $file: $warnings"
  text=$(MANWIDTH=200 man -l "$file" 2>/dev/null | col -bx)
  head -n 1 <<<"$text" | grep -qE '^TOLVANE\(1\) +General Commands Manual +TOLVANE\(1\)$' ||
    fail "$file: header is '$(head -n 1 <<<"$text")'"
  tail -n 1 <<<"$text" | grep -qE "^Tolvane $version " ||
    fail "$file: footer is '$(tail -n 1 <<<"$text")', not of Tolvane $version"
  for call in 'tolvane zip [-f] [-q] [-j n] [--] file ...' \
    'tolvane unzip [-f] [-q] [--] archive ...' 'tolvane --desktop zip | unzip file ...' \
    'tolvane --desktop unzip --all archive ...' \
    'tolvane archive ...' 'tolvane --help | -h' \
    'tolvane --version'; do
    grep -qF -- "$call" <<<"$text" || fail "$file: synopsis lacks '$call'"
  done
  local statuses
  statuses=$(sed -n '/^EXIT STATUS/,/^[A-Z]/p' <<<"$text" | grep -oE '^ +[0-9]+ ' | tr -d ' ' |
    paste -sd ' ')
  [ "$statuses" = "0 1 2" ] || fail "$file: exit statuses are '$statuses', not '0 1 2'"
  for section in AUTHORS COPYRIGHT; do
    grep -qx "$section" <<<"$text" || fail "$file: no $section section"
  done
  grep -q 'MIT licence' <<<"$text" || fail "$file: the licence is not named"
}

# The FILES section of the manual page at file names every file of the desktop integration that
# the install under prefix holds: the desktop entry, each context-menu entry and the completion.
check_man_page_files() {
  local file=$1 prefix=$2 files path
  files=$(MANWIDTH=200 man -l "$file" 2>/dev/null | col -bx | sed -n '/^FILES$/,/^[A-Z]/p')
  for path in "$prefix"/share/applications/* "$prefix"/share/kio/servicemenus/* \
    "$prefix"/share/nemo/actions/* "$prefix"/share/bash-completion/completions/*; do
    grep -qF -- "$(basename "$path")" <<<"$files" ||
      fail "$file: FILES does not name ${path#"$prefix"/}"
  done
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
    echo share/kio/servicemenus/tolvane-zip.desktop
    echo share/kio/servicemenus/tolvane-unzip.desktop
    echo share/kio/servicemenus/tolvane-unzip-all.desktop
    echo share/nemo/actions/tolvane-zip.nemo_action
    echo share/nemo/actions/tolvane-unzip.nemo_action
    echo share/nemo/actions/tolvane-unzip-all.nemo_action
    echo share/bash-completion/completions/tolvane
    echo share/doc/tolvane/copyright
    echo share/doc/tolvane/changelog.Debian.gz
    echo share/lintian/overrides/tolvane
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
  check_file_manager_menus "$prefix/share"
  gzip -dc "$prefix/share/doc/tolvane/changelog.Debian.gz" | head -n 1 | grep -q "^tolvane ($version-1) " ||
    fail "changelog.Debian.gz does not start with tolvane ($version-1)"
  check_metainfo "$prefix/share/metainfo/$TOLVANE_APP_ID.metainfo.xml" "$version"
  local man_page=$TOLVANE_SCRATCH/tolvane.1
  gzip -dc "$prefix/share/man/man1/tolvane.1.gz" >"$man_page" || fail "man page is not gzip data"
  check_man_page "$man_page" "$version"
  check_man_page_files "$man_page" "$prefix"
  for size in 16 32 48 256; do
    file -b "$prefix/share/icons/hicolor/${size}x$size/apps/$TOLVANE_APP_ID.png" |
      grep -q "^PNG image data, $size x $size," || fail "icon ${size}x$size is not a $size px PNG"
  done
  file -b "$prefix/share/icons/hicolor/scalable/apps/$TOLVANE_APP_ID.svg" | grep -q SVG ||
    fail "scalable icon is not an SVG picture"
  check_version_runs "$prefix/bin/tolvane" "$version"
}
