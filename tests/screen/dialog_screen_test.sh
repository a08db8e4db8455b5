#!/usr/bin/env bash
# The dialog as a user sees it: the real program on a virtual X server, with the openbox window
# manager or with none, driven with the mouse and the keyboard (xdotool) as a user drives it:
# Zip of a file, Unzip of a file that is no archive, the About box from the title-bar menu,
# Cancel; then the desktop's "Extract all" of two archives, reported in one box. Each window is read where it stands on the screen, from the X server's framebuffer
# (Xvfb -fbdir), not from the window's own buffer: every box must be painted there (more than
# two shades, not mostly black) within a second of appearing. xwd -root is no such reading: it
# builds its picture window by window and shows some painted windows black. Under a window
# manager the frames must offer what the templates allow (no maximise, no resizing, a close
# button), and the main dialog stands centred on the screen and the About box over it.
# With TOLVANE_SCREENSHOTS set to a folder, the screen around the windows is saved there as
# main-dialog.png, success-box.png, about-box.png and extract-all-box.png
# (scripts/screenshots.sh).
# Usage: dialog_screen_test.sh PROGRAM openbox|none
set -euo pipefail
program=$1
manager=$2

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

tools=(Xvfb xdotool xwininfo xprop xwdtopnm pnmdepth pnmcut ppmhist pnmtopng)
[ "$manager" = none ] || tools+=("$manager")
for tool in "${tools[@]}"; do
  command -v "$tool" >/dev/null || {
    echo "skipped: $tool is not installed (scripts/install-deps.sh test installs it)"
    exit 77
  }
done

scratch=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
# A signal ends the script through exit, so that the display and the window manager go too.
trap 'exit 1' INT TERM HUP PIPE
mkdir "$scratch/screen" "$scratch/data" "$scratch/home"
export HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/.config XDG_RUNTIME_DIR=$scratch/home
unset WAYLAND_DISPLAY XDG_CURRENT_DESKTOP DESKTOP_SESSION

Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -fbdir "$scratch/screen" \
  3>"$scratch/display" 2>/dev/null &
pids+=($!)
for ((i = 0; i < 100; i++)); do
  [ -s "$scratch/display" ] && break
  sleep 0.05
done
[ -s "$scratch/display" ] || fail "Xvfb did not start"
DISPLAY=:$(cat "$scratch/display")
export DISPLAY
screen_file=$scratch/screen/Xvfb_screen0

if [ "$manager" != none ]; then
  "$manager" >/dev/null 2>&1 &
  pids+=($!)
  for ((i = 0; i < 100; i++)); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.05
  done
  xprop -root _NET_SUPPORTING_WM_CHECK | grep -q 'window id' || fail "$manager did not start"
fi

printf 'alpha\n' >"$scratch/data/a.txt"
printf 'not an archive at all\n' >"$scratch/data/junk.zip"
# The open-file dialog starts in the current folder.
(cd "$scratch/data" && exec env QT_QPA_PLATFORM=xcb "$program" >"$scratch/program.log" 2>&1) &
program_pid=$!
pids+=("$program_pid")

# "X Y WIDTH HEIGHT" of the client area of window $1 on the screen.
geometry() {
  xwininfo -id "$1" | awk -F: '
    /Absolute upper-left X/ { x = $2 } /Absolute upper-left Y/ { y = $2 }
    /Width/ { w = $2 } /Height/ { h = $2 }
    END { print x + 0, y + 0, w + 0, h + 0 }'
}

# The first viewable window named $1, larger than Qt's 1x1 helpers and other than the windows
# in $2 (ids separated by spaces), within ten seconds.
window_named() {
  local id x y w h
  for ((i = 0; i < 200; i++)); do
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null || true); do
      case " ${2:-} " in *" $id "*) continue ;; esac
      read -r x y w h < <(geometry "$id")
      if [ "$w" -gt 8 ] && [ "$h" -gt 8 ]; then
        echo "$id"
        return 0
      fi
    done
    sleep 0.05
  done
  fail "no window named '$1' appeared"
}

# "COLOURS BLACK_PERCENT" of the screen where window $1 stands, read from the framebuffer.
screen_patch() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  xwdtopnm "$screen_file" 2>/dev/null | pnmdepth 255 | pnmcut "$x" "$y" "$w" "$h" |
    ppmhist -noheader | awk -v total=$((w * h)) '
      { colours++ } $1 == 0 && $2 == 0 && $3 == 0 { black = $NF }
      END { print colours, int(100 * black / total) }'
}

# Waits until the screen where window $1 (called $2 in messages) stands is painted; fails when
# that takes more than a second from now, the moment the window was found.
expect_painted() {
  local start colours black
  start=$(date +%s%N)
  while :; do
    read -r colours black < <(screen_patch "$1")
    [ "$colours" -gt 2 ] && [ "$black" -lt 50 ] && break
    if [ $((($(date +%s%N) - start) / 1000000)) -gt 1000 ]; then
      fail "$2 is not painted on the screen after a second: $colours shades, $black% black"
    fi
    sleep 0.05
  done
  echo "$2: painted on the screen after $((($(date +%s%N) - start) / 1000000)) ms" \
    "($colours shades, $black% black)"
}

# The frame of window $1 (called $2) offers what a template without minimise, maximise and
# thick frame but with a system menu allows, as the window manager itself reports it.
expect_template_frame() {
  local actions motif functions decorations
  actions=$(xprop -id "$1" _NET_WM_ALLOWED_ACTIONS)
  case "$actions" in *_NET_WM_ACTION_CLOSE*) ;; *) fail "$2 offers no close: $actions" ;; esac
  case "$actions" in
    *MAXIMIZE* | *_NET_WM_ACTION_RESIZE*) fail "$2 offers maximising or resizing: $actions" ;;
  esac
  # Motif hints: flags, functions, decorations; minimise is 8 among the functions and 32 among
  # the decorations, maximise 16 and 64.
  motif=$(xprop -id "$1" _MOTIF_WM_HINTS | sed 's/.*= //')
  functions=$(echo "$motif" | cut -d, -f2)
  decorations=$(echo "$motif" | cut -d, -f3)
  [ $((functions & 24)) -eq 0 ] || fail "$2 asks for minimise or maximise functions: $motif"
  [ $((decorations & 96)) -eq 0 ] || fail "$2 asks for minimise or maximise boxes: $motif"
  xprop -id "$1" WM_NORMAL_HINTS | awk '
    /minimum size/ { min = $NF " " $(NF - 2) } /maximum size/ { max = $NF " " $(NF - 2) }
    END { exit !(min != "" && min == max) }' || fail "$2 can be resized: its size is not fixed"
  case "$actions" in
    *_NET_WM_ACTION_MINIMIZE*)
      echo "$2: $manager offers minimise anyway: it keeps that for every window it manages" ;;
  esac
  echo "$2: the frame offers close, no maximise, no resizing"
}

# "X Y WIDTH HEIGHT" of window $1 with its frame.
frame_geometry() {
  local x y w h left right top bottom
  read -r x y w h < <(geometry "$1")
  read -r left right top bottom < <(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null |
    sed -n 's/.*= //p' | tr -d ',' | grep . || echo 0 0 0 0)
  echo $((x - left)) $((y - top)) $((w + left + right)) $((h + top + bottom))
}

# Window $1's frame stands centred on the rectangle $2 (X Y WIDTH HEIGHT), a pixel either way.
expect_centred_on() {
  local x y w h cx cy cw ch
  read -r x y w h < <(frame_geometry "$1")
  read -r cx cy cw ch <<<"$2"
  local dx=$(((2 * x + w) - (2 * cx + cw))) dy=$(((2 * y + h) - (2 * cy + ch)))
  if [ "${dx#-}" -gt 2 ] || [ "${dy#-}" -gt 2 ]; then
    fail "$3 stands at $x,$y (${w}x$h), not centred on $2"
  fi
  echo "$3: centred at $x,$y"
}

# Saves the screen around the frames of windows $2... as $1 in TOLVANE_SCREENSHOTS, if set.
shoot() {
  [ -n "${TOLVANE_SCREENSHOTS:-}" ] || return 0
  local name=$1 left=1024 top=768 right=0 bottom=0 x y w h
  shift
  # The pointer out of the picture; the steps after this one move it where they click.
  xdotool mousemove 1023 767
  for window in "$@"; do
    read -r x y w h < <(frame_geometry "$window")
    left=$((x < left ? x : left)) top=$((y < top ? y : top))
    right=$((x + w > right ? x + w : right)) bottom=$((y + h > bottom ? y + h : bottom))
  done
  # A little of the screen around them; a box of no window manager has no frame.
  left=$((left > 12 ? left - 12 : 0)) top=$((top > 12 ? top - 12 : 0))
  right=$((right < 1012 ? right + 12 : 1024)) bottom=$((bottom < 756 ? bottom + 12 : 768))
  xwdtopnm "$screen_file" 2>/dev/null | pnmdepth 255 |
    pnmcut "$left" "$top" $((right - left)) $((bottom - top)) | pnmtopng >"$TOLVANE_SCREENSHOTS/$name"
  echo "wrote $TOLVANE_SCREENSHOTS/$name"
}

# Clicks button $2 of the main dialog $1 at its place in the template's dialog units (the
# template is 210 x 98 units; the point is the button's centre).
click_in_main() {
  local x y w h
  read -r x y w h < <(geometry "$1")
  xdotool mousemove $((x + $2 * w / 210)) $((y + $3 * h / 98)) click "${4:-1}"
}

# Types $1 into the open-file dialog's name field, which has the focus, and presses Return.
answer_file_dialog() {
  local open
  open=$(window_named Open)
  xdotool windowfocus --sync "$open" type --delay 15 "$1"
  xdotool key Return
}

# Closes the box $1 with Return, its default button, and waits until it is gone.
close_box() {
  xdotool windowfocus --sync "$1" key Return
  for ((i = 0; i < 100; i++)); do
    xwininfo -id "$1" >/dev/null 2>&1 || return 0
    xwininfo -id "$1" | grep -q IsViewable || return 0
    sleep 0.05
  done
  fail "the box did not close on Return"
}

main=$(window_named Tolvane)
expect_painted "$main" "the main dialog"
shoot main-dialog.png "$main"
if [ "$manager" != none ]; then
  expect_template_frame "$main" "the main dialog"
  expect_centred_on "$main" "0 0 1024 768" "the main dialog"
fi

click_in_main "$main" 32 36 # Zip
answer_file_dialog a.txt
box=$(window_named Tolvane "$main")
expect_painted "$box" "the box after Zip"
shoot success-box.png "$main" "$box"
close_box "$box"
[ -s "$scratch/data/a.zip" ] || fail "Zip made no a.zip"

click_in_main "$main" 32 77 # Unzip
answer_file_dialog junk.zip
box=$(window_named Tolvane "$main")
expect_painted "$box" "the box after the failed Unzip"
close_box "$box"

# The title bar's menu, opened by a right-click on the background; About is its last entry.
click_in_main "$main" 140 88 3
sleep 0.3
xdotool key Up Return
about=$(window_named "About Tolvane")
expect_painted "$about" "the About box"
shoot about-box.png "$main" "$about"
if [ "$manager" != none ]; then
  expect_template_frame "$about" "the About box"
  expect_centred_on "$about" "$(frame_geometry "$main")" "the About box"
fi
close_box "$about"

click_in_main "$main" 178 30 # Cancel
for ((i = 0; i < 100; i++)); do
  kill -0 "$program_pid" 2>/dev/null || break
  sleep 0.05
done
kill -0 "$program_pid" 2>/dev/null && fail "Cancel did not end the program"
wait "$program_pid" || true
[ "$(cat "$scratch/data/junk.zip")" = "not an archive at all" ] || fail "the failed Unzip changed junk.zip"

# A file manager's "Extract all with Tolvane" on an archive of a project with entries that are
# skipped, and on the file that is no archive: one box says what each gave.
python3 - "$scratch/data/project.zip" <<'EOF'
import sys, warnings, zipfile
warnings.simplefilter("ignore")
with zipfile.ZipFile(sys.argv[1], "w") as archive:
    for name in ["README.md", "src/main.c", "src/util.c", "../../.bashrc", "src/main.c"]:
        archive.writestr(name, "from " + name + "\n")
EOF
(cd "$scratch/data" &&
  exec env QT_QPA_PLATFORM=xcb "$program" --desktop unzip --all -- project.zip junk.zip \
    >"$scratch/extract.log" 2>&1) &
extract_pid=$!
pids+=("$extract_pid")
box=$(window_named Tolvane)
expect_painted "$box" "the box after Extract all"
shoot extract-all-box.png "$box"
close_box "$box"
status=0
wait "$extract_pid" || status=$?
[ "$status" -eq 1 ] || fail "Extract all with entries skipped ended with status $status, not 1"
[ "$(cat "$scratch/data/project/src/util.c")" = "from src/util.c" ] ||
  fail "Extract all did not extract project.zip into project/"
[ ! -e "$scratch/.bashrc" ] || fail "Extract all wrote outside the archive's folder"
echo "PASS ($manager)"
