#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The program in its real window on a virtual X display with no window
# manager, driven by real input events:
#  1. information page: a close request ends the program with exit code 0;
#     main menu (screenshot kept); F11 and back, a window made smaller than
#     the picture and larger again: the picture is laid out from the window's
#     real size each time; in the manual a close request shows the hint, the
#     next key takes it away; a close request in the main menu ends the
#     program with exit code 0;
#  2. a burst of 30 keys typed into the organ's name while the program is
#     held: the keyboard buffer keeps 15; Q ends the program with exit code 0;
#  3. a close request in the set-up dialogs ends the program with the
#     configuration as it was.
# Before all that, with no display at all, starting the window must fail cleanly.
#
#   window_test.sh TUNEWERK_BINARY SOURCE_DIR ARTIFACT_DIR
set -u

# Absolute, as the program runs in a folder of its own.
BINARY=$(realpath "${1:?binary}")
SOURCE_DIR=$(realpath "${2:?source folder}")
ARTIFACT_DIR=$(realpath -m "${3:?artifact folder}")
HERE=$(dirname "$(realpath "$0")")

TMP=$(mktemp -d)
XVFB_PID=""
PROGRAM_PID=""

cleanup() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
    kill -CONT "$PROGRAM_PID" 2>/dev/null
    kill "$PROGRAM_PID" 2>/dev/null
    wait "$PROGRAM_PID" 2>/dev/null
  fi
  if [ -n "$XVFB_PID" ] && kill -0 "$XVFB_PID" 2>/dev/null; then
    kill "$XVFB_PID" 2>/dev/null
    wait "$XVFB_PID" 2>/dev/null
  fi
  rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "window_test: FAIL: $*" >&2
  for f in "$TMP"/program.out "$TMP"/program.err; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}

for tool in Xvfb xdotool import convert identify xwininfo xprop python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (make test-deps installs it)"
done
mkdir -p "$ARTIFACT_DIR" || fail "cannot make $ARTIFACT_DIR"

# --- With no display: "Graphics init error: ..." and exit code 1. ---
mkdir -p "$TMP/nodisplay"
cp -r "$SOURCE_DIR/examples/demo/." "$TMP/nodisplay/"
(cd "$TMP/nodisplay" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER \
  ASAN_OPTIONS=detect_leaks=0 timeout 30 "$BINARY" >"$TMP/nodisplay.out" 2>"$TMP/nodisplay.err")
rc=$?
grep -q '^Graphics init error: ' "$TMP/nodisplay.out" ||
  fail "without a display the program did not say 'Graphics init error: ' (stdout: $(head -c 300 "$TMP/nodisplay.out"))"
[ "$rc" -eq 1 ] || fail "without a display the exit code was $rc, not 1"
echo "window_test: no display: $(head -n 1 "$TMP/nodisplay.out"), exit code 1"

# --- A virtual display; Xvfb picks a free display number itself. ---
Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
  [ -s "$TMP/display" ] && break
  kill -0 "$XVFB_PID" 2>/dev/null || fail "Xvfb did not start: $(tail -n 5 "$TMP/xvfb.log")"
  sleep 0.1
done
[ -s "$TMP/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(tr -d '[:space:]' <"$TMP/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export ASAN_OPTIONS=detect_leaks=0  # SDL and the X libraries keep memory until exit

WINDOW=""
WIDTH=0
HEIGHT=0

# Starts the program with the given arguments in a fresh copy of the demo
# folder (the folder is kept in WORK) and waits for its window.
start_program() {
  WORK="$TMP/work$1"
  shift
  mkdir -p "$WORK"
  cp -r "$SOURCE_DIR/examples/demo/." "$WORK/"
  (cd "$WORK" && exec "$BINARY" "$@") >"$TMP/program.out" 2>"$TMP/program.err" &
  PROGRAM_PID=$!
  WINDOW=""
  for _ in $(seq 200); do
    WINDOW=$(xdotool search --onlyvisible --name '^TUNEWERK$' 2>/dev/null |
      head -n 1)
    [ -n "$WINDOW" ] && break
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before its window appeared"
    sleep 0.1
  done
  [ -n "$WINDOW" ] || fail "no window named TUNEWERK appeared"
  xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true
  measure
}

geometry() { xwininfo -id "$WINDOW" | awk -v key="$1:" '$1 == key { print $2 }'; }
measure() {
  WIDTH=$(geometry Width)
  HEIGHT=$(geometry Height)
}

shot() { import -window "$WINDOW" "$1" 2>/dev/null; }

# Where the picture lies in the window, as the program lays it out: a whole
# scale of at least 1, centred, and from the top left in a window smaller
# than the picture with its 8-pixel frame. Sets SCALE, LEFT, TOP.
layout() {
  local picture_height=$1
  SCALE=$(((WIDTH / 656) < (HEIGHT / 496) ? (WIDTH / 656) : (HEIGHT / 496)))
  [ "$SCALE" -ge 1 ] || SCALE=1
  LEFT=$(((WIDTH - 640 * SCALE) / 2))
  TOP=$(((HEIGHT - picture_height * SCALE) / 2))
  [ "$LEFT" -ge $((8 * SCALE)) ] || LEFT=$((8 * SCALE))
  [ "$TOP" -ge $((8 * SCALE)) ] || TOP=$((8 * SCALE))
}

# Whether some pixel column of the character cells at COLUMN, rows FIRST to
# LAST, is in COLOUR all the way down (as far as the window shows them).
column_in_colour() {
  local file=$1 picture_height=$2 column=$3 first=$4 last=$5 colour=$6 x y h
  layout "$picture_height"
  x=$((LEFT + column * 8 * SCALE))
  y=$((TOP + first * 16 * SCALE))
  h=$(((last - first + 1) * 16 * SCALE))
  [ $((y + h)) -le "$HEIGHT" ] || h=$((HEIGHT - y))
  [ "$h" -gt 0 ] || return 1
  convert "$file" -crop "$((8 * SCALE))x$h+$x+$y" +repage \
    -scale "$((8 * SCALE))x1!" -depth 8 txt:- 2>/dev/null | grep -qi "$colour"
}

# The main menu is on the screen when the left edge of its outer box (a double
# line in colour 2 at column 17, rows 3 to 16) is there.
main_menu_shown() { column_in_colour "$1" 480 17 3 16 '#00AA00'; }
# The declaration box: its left edge at column 5, between its corners in rows 10 and 13.
declaration_shown() { column_in_colour "$1" 400 5 11 12 '#00AA00'; }

# The colour of the picture pixel X, Y (picture coordinates, at the layout's scale).
picture_pixel() {
  local file=$1 picture_height=$2 x=$3 y=$4
  layout "$picture_height"
  convert "$file" -crop "1x1+$((LEFT + x * SCALE))+$((TOP + y * SCALE))" +repage -depth 8 txt:- \
    2>/dev/null | grep -o '#[0-9A-Fa-f]\{6\}' | head -n 1
}

# Waits (up to 30 s) until CHECK passes on a screenshot; NAME says what for.
wait_for() {
  local check=$1 name=$2
  for _ in $(seq 60); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before $name"
    if shot "$TMP/shot.png" && "$check" "$TMP/shot.png"; then return 0; fi
    sleep 0.5
  done
  cp "$TMP/shot.png" "$ARTIFACT_DIR/window_last_seen.png" 2>/dev/null
  fail "$name did not appear (last picture in $ARTIFACT_DIR/window_last_seen.png)"
}

wait_for_exit() {
  local what=$1
  for _ in $(seq 150); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || break
    sleep 0.1
  done
  kill -0 "$PROGRAM_PID" 2>/dev/null && fail "the program did not end within 15 s of $what"
  wait "$PROGRAM_PID"
  rc=$?
  PROGRAM_PID=""
  [ "$rc" -eq 0 ] || fail "after $what the exit code was $rc, not 0"
  echo "window_test: $what ended the program with exit code 0"
}

request_close() { python3 "$HERE/close_window.py" "$WINDOW" || fail "no close request could be sent"; }

# ===== 1. The information page, the main menu and the window's sizes. =====
# Before the main menu nothing can be lost: closing the window on the
# information page ends the program.
start_program 0
sleep 1
request_close
wait_for_exit "closing the window on the information page"

start_program 1
xprop -id "$WINDOW" WM_NORMAL_HINTS | grep -q 'minimum size: 656 by 496' ||
  fail "the window's minimum size is not the picture with its frame: $(xprop -id "$WINDOW" WM_NORMAL_HINTS)"
echo "window_test: minimum size 656 x 496"

# The icon of the task bar and the window list: 64 x 64 ARGB, transparent in
# the corner, the middle pipe's gold in the middle of the top, the roll's
# paper below it.
for _ in $(seq 50); do  # set right after the window is made
  xprop -id "$WINDOW" -notype 32c _NET_WM_ICON >"$TMP/icon.txt" 2>&1 && grep -q '= 64, 64' "$TMP/icon.txt" && break
  sleep 0.1
done
python3 - "$TMP/icon.txt" <<'PY' || fail "the window's icon is not the program's: $(head -c 200 "$TMP/icon.txt")"
import sys
text = open(sys.argv[1]).read()
assert "=" in text, "no _NET_WM_ICON"
v = [int(x) for x in text.split("=", 1)[1].replace("\n", " ").split(",") if x.strip()]
w, h = v[0], v[1]
assert (w, h) == (64, 64) and len(v) == 2 + w * h, (w, h, len(v))
px = lambda x, y: v[2 + y * w + x]
assert px(0, 0) == 0, hex(px(0, 0))
assert px(33, 20) == 0xFFE0AD2E, hex(px(33, 20))
assert px(20, 46) == 0xFFF3E6C4, hex(px(20, 46))
PY
echo "window_test: the window has the program's icon (_NET_WM_ICON, 64 x 64)"
sleep 1
xdotool key space  # the information page's first key
sleep 0.5
xdotool key space  # its second key: anything but D goes on

wait_for main_menu_shown "the main menu"
sleep 0.3
shot "$ARTIFACT_DIR/window_main_menu.png" || fail "no screenshot of the window"
colours=$(identify -format '%k' "$ARTIFACT_DIR/window_main_menu.png")
[ "${colours:-0}" -ge 3 ] || fail "the screenshot is blank ($colours colours)"
echo "window_test: main menu shown, screenshot $ARTIFACT_DIR/window_main_menu.png ($colours colours)"

# F11 with no window manager: the window keeps its size, and the picture must
# be laid out for that size, not for the full screen.
before="${WIDTH}x${HEIGHT}"
xdotool key F11
sleep 1
measure
wait_for main_menu_shown "the main menu after F11 (window ${WIDTH}x${HEIGHT})"
shot "$ARTIFACT_DIR/window_f11.png"
xdotool key F11
sleep 1
measure
wait_for main_menu_shown "the main menu after F11 twice (window ${WIDTH}x${HEIGHT})"
echo "window_test: F11 there and back, picture laid out in the window ($before, then ${WIDTH}x${HEIGHT})"

# Smaller than the picture (only a window manager would refuse it): scale 1
# from the top left. Then larger: scale 2.
xdotool windowsize "$WINDOW" 320 240
sleep 1
measure
[ "$WIDTH" -eq 320 ] || fail "the window did not become 320 pixels wide (it is $WIDTH)"
wait_for main_menu_shown "the main menu at scale 1 in a 320 x 240 window"
shot "$ARTIFACT_DIR/window_small.png"
xdotool windowsize "$WINDOW" 1400 1050
sleep 1
measure
layout 480
[ "$SCALE" -eq 2 ] || fail "a ${WIDTH}x${HEIGHT} window should show scale 2"
wait_for main_menu_shown "the main menu at scale 2 in a ${WIDTH}x${HEIGHT} window"
shot "$ARTIFACT_DIR/window_large.png"
echo "window_test: smaller window at scale 1, larger at scale 2"

# Where work may be open (here the manual, shown from the main menu) closing
# is refused with a hint, a red bar from picture row 352 that the next key
# takes away.
xdotool key d
sleep 1
request_close
hint_shown() { [ "$(picture_pixel "$1" 400 4 354)" = "#AA0000" ]; }
wait_for hint_shown "the close hint"
shot "$ARTIFACT_DIR/window_close_hint.png"
kill -0 "$PROGRAM_PID" 2>/dev/null || fail "a close request in the manual ended the program"
xdotool key Escape
wait_for main_menu_shown "the main menu after the manual"
echo "window_test: close refused in the manual with a hint"

# In the main menu closing the window is Q.
request_close
wait_for_exit "closing the window in the main menu"

# Without a sound card (as here) the sound library's own lines stay away:
# at most one line of the program's says so.
grep -q 'ALSA lib' "$TMP/program.err" && fail "the sound library wrote to standard error"
sound_lines=$(grep -c -i 'sound' "$TMP/program.err")
[ "$sound_lines" -le 1 ] || fail "$sound_lines lines about sound on standard error"
[ "$(grep -c . "$TMP/program.err")" -eq "$sound_lines" ] ||
  fail "standard error holds more than the line about sound"
echo "window_test: standard error: $(head -n 1 "$TMP/program.err")"

# ===== 2. A burst of keys while the program is held. =====
start_program 2 setup
sleep 1
xdotool key space
sleep 0.5
xdotool key space
wait_for declaration_shown "the declaration box"
# Held, the program takes no events: all 30 keys wait for it together.
kill -STOP "$PROGRAM_PID"
xdotool type --delay 5 "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"
sleep 0.5
kill -CONT "$PROGRAM_PID"
sleep 1
# The name, the key-frame grid left as it is, shadow staves 2, no printer set-up.
xdotool key --delay 300 Return Escape 2 n
wait_for main_menu_shown "the main menu after the set-up"
xdotool key q
wait_for_exit "Q"
name_length=$(od -An -tu1 -N1 "$WORK/TUNEWERK.CON" | tr -d ' ')
name=$(dd if="$WORK/TUNEWERK.CON" bs=1 skip=1 count="$name_length" 2>/dev/null)
[ "$name" = "aaaaaaaaaaaaaaa" ] ||
  fail "of 30 keys typed at once the organ's name kept '$name' ($name_length), not the 15 a PC's buffer holds"
echo "window_test: 30 keys at once, 15 kept: the organ is named '$name'"

# ===== 3. Closing the window in the set-up dialogs. =====
# Nothing is written before the dialogs are done: the program ends and the
# configuration stays as it was.
start_program 3 setup
sleep 1
xdotool key space
sleep 0.5
xdotool key space
wait_for declaration_shown "the declaration box"
request_close
wait_for_exit "closing the window in the set-up dialogs"
cmp -s "$WORK/TUNEWERK.CON" "$SOURCE_DIR/examples/demo/TUNEWERK.CON" ||
  fail "closing the window in the set-up dialogs changed TUNEWERK.CON"
echo "window_test: the set-up dialogs closed with TUNEWERK.CON as it was"
echo "window_test: PASS"
