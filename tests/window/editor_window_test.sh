#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The editor in its real window on a virtual X display, driven by real input
# events: the demo tune opened from the list, a note set with a mouse click
# (screenshot of the editing screen kept), Esc, the title, Y; the music file
# then differs from the demo's in that one bit. Q ends with exit code 0.
#
#   editor_window_test.sh TUNEWERK_BINARY SOURCE_DIR ARTIFACT_DIR
set -u

BINARY=$(realpath "${1:?binary}")
SOURCE_DIR=$(realpath "${2:?source folder}")
ARTIFACT_DIR=$(realpath -m "${3:?artifact folder}")
TUNE=ODETOJOY.exp

TMP=$(mktemp -d)
XVFB_PID=""
PROGRAM_PID=""

cleanup() {
  if [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2>/dev/null; then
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
  echo "editor_window_test: FAIL: $*" >&2
  [ -s "$TMP/shot.png" ] && cp "$TMP/shot.png" "$ARTIFACT_DIR/editor_window_last_seen.png" 2>/dev/null &&
    echo "last picture: $ARTIFACT_DIR/editor_window_last_seen.png" >&2
  for f in "$TMP"/program.out "$TMP"/program.err; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}

for tool in Xvfb xdotool import convert xwininfo cmp; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (make test-deps installs it)"
done
mkdir -p "$ARTIFACT_DIR" || fail "cannot make $ARTIFACT_DIR"
[ -f "$SOURCE_DIR/examples/demo/$TUNE" ] || fail "the demo folder has no $TUNE"

# --- A virtual display; Xvfb picks a free display number itself. ---
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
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

# --- The program in a copy of the demo folder. ---
mkdir -p "$TMP/work"
cp -r "$SOURCE_DIR/examples/demo/." "$TMP/work/"
(cd "$TMP/work" && exec "$BINARY") >"$TMP/program.out" 2>"$TMP/program.err" &
PROGRAM_PID=$!

WINDOW=""
for _ in $(seq 200); do
  WINDOW=$(xdotool search --onlyvisible --name '^TUNEWERK$' 2>/dev/null | head -n 1)
  [ -n "$WINDOW" ] && break
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before its window appeared"
  sleep 0.1
done
[ -n "$WINDOW" ] || fail "no window named TUNEWERK appeared"
xdotool windowfocus --sync "$WINDOW" 2>/dev/null || true

geometry() { xwininfo -id "$WINDOW" | awk -v key="$1:" '$1 == key { print $2 }'; }
WIDTH=$(geometry Width)
HEIGHT=$(geometry Height)
# The 640 x 480 picture sits in the middle of the window at a whole scale.
SCALE=$(((WIDTH / 656) < (HEIGHT / 496) ? (WIDTH / 656) : (HEIGHT / 496)))
[ "$SCALE" -ge 1 ] || SCALE=1
LEFT=$(((WIDTH - 640 * SCALE) / 2))
TOP=$(((HEIGHT - 480 * SCALE) / 2))
wx() { echo $((LEFT + $1 * SCALE + SCALE / 2)); }
wy() { echo $((TOP + $1 * SCALE + SCALE / 2)); }

shot() { import -window "$WINDOW" "$TMP/shot.png" 2>/dev/null; }
# The colour of picture pixel X, Y in the last screenshot, as RRGGBB.
colour() {
  convert "$TMP/shot.png" -crop "1x1+$(wx "$1")+$(wy "$2")" +repage -depth 8 txt:- 2>/dev/null |
    grep -o '#[0-9A-Fa-f]\{6\}' | tail -n 1 | tr -d '#' | tr 'a-f' 'A-F'
}
alive() { kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended $1"; }
# Waits up to $1 tenths of a second for the test in the rest of the arguments.
wait_for() {
  local tenths=$1
  shift
  for _ in $(seq "$tenths"); do
    alive "while waiting for: $*"
    shot && "$@" && return 0
    sleep 0.1
  done
  return 1
}
point_at() { xdotool mousemove --window "$WINDOW" "$(wx "$1")" "$(wy "$2")"; }
# A click as a hand makes it: press, hold, release.
click_at() {
  point_at "$1" "$2"
  sleep 0.3
  xdotool mousedown 1
  sleep 0.2
  xdotool mouseup 1
}

# Screens, by pixels that only they have.
# The main menu: the left edge of its outer box (a double line in colour 2 at
# column 17, rows 3 to 16), some pixel column of that cell strip green all the way.
main_menu_shown() {
  convert "$TMP/shot.png" -crop "$((8 * SCALE))x$((14 * 16 * SCALE))+$((LEFT + 17 * 8 * SCALE))+$((TOP + 3 * 16 * SCALE))" \
    +repage -scale "$((8 * SCALE))x1!" -depth 8 txt:- 2>/dev/null | grep -qi '#00AA00'
}
editing_screen_shown() {  # the beat lines at the bar's two ends
  [ "$(colour 36 100)" = FF55FF ] && [ "$(colour 612 100)" = FF55FF ]
}
# The glyph of column 30, staff step 8 (B4): the top row of a white rectangle.
CELL_X=$((36 + 12 * 30 + 6))
CELL_Y=$((24 + 10 * (8 - 1)))
note_shown() { [ "$(colour $CELL_X $CELL_Y)" = FFFFFF ] && [ "$(colour $CELL_X $((CELL_Y + 1)))" = 000000 ]; }
cell_empty() { [ "$(colour $CELL_X $CELL_Y)" = 000000 ] && [ "$(colour $CELL_X $((CELL_Y + 1)))" = 000000 ]; }

sleep 1
xdotool key space  # the information page's first key
sleep 0.5
xdotool key space  # its second key
wait_for 300 main_menu_shown || fail "the main menu did not appear"
echo "editor_window_test: main menu shown (scale $SCALE)"

xdotool key e
sleep 0.5
xdotool key Return  # the first tune of the list: the demo tune
wait_for 100 editing_screen_shown || fail "the editing screen did not appear"
point_at 560 8  # the pointer out of the grid, on the top line
sleep 0.3
wait_for 20 cell_empty || fail "column 30 of bar 1 already shows a note on the B4 step"
echo "editor_window_test: the demo tune opened in the editor"

# Column 30, staff step 8 (B4): x = 36 + 12 x 30 + 6, y = 10 x (8 + 2) + 5.
click_at 402 105
sleep 0.3
point_at 560 8
wait_for 50 note_shown || fail "the click did not show its note in column 30 on the B4 step"
cp "$TMP/shot.png" "$ARTIFACT_DIR/editor_window_edit.png" || fail "no screenshot of the editing screen"
echo "editor_window_test: the click showed its note, screenshot $ARTIFACT_DIR/editor_window_edit.png"

# Ctrl+Z takes the note away again, Ctrl+Y brings it back: the window gives
# Ctrl with a letter as the PC does.
xdotool key ctrl+z
wait_for 50 cell_empty || fail "Ctrl+Z did not undo the note in column 30"
xdotool key ctrl+y
wait_for 50 note_shown || fail "Ctrl+Y did not redo the note in column 30"
echo "editor_window_test: Ctrl+Z undid the note and Ctrl+Y redid it"

# Esc, the title kept with Enter, Y: the music file is written.
xdotool key Escape
sleep 0.7
xdotool key Return
sleep 0.7
xdotool key y
saved=""
for _ in $(seq 50); do
  alive "before the tune was saved"
  if ! cmp -s "$TMP/work/$TUNE" "$SOURCE_DIR/examples/demo/$TUNE"; then
    saved=yes
    break
  fi
  sleep 0.1
done
[ -n "$saved" ] || fail "the tune was not saved"
sleep 0.5
# Exactly one byte differs: bar 1, column 30, byte 1 (places 8 to 15), B4 is
# place 13, bit 5. cmp counts bytes from 1, in octal values.
differences=$(cmp -l "$SOURCE_DIR/examples/demo/$TUNE" "$TMP/work/$TUNE")
[ "$(printf '%s\n' "$differences" | wc -l)" -eq 1 ] ||
  fail "the saved tune differs in more than one byte: $(printf '%s\n' "$differences" | head -n 5 | tr '\n' ' ')"
read -r offset old new <<<"$differences"
[ "$offset" -eq $((385 + 30 * 6 + 1 + 1)) ] || fail "the byte that changed is at $offset"
[ $((8#$new)) -eq $((8#$old | 0x20)) ] || fail "byte $offset became $new (octal), not $old with bit 5"
echo "editor_window_test: the saved tune is the demo tune with B4 in column 30"

# N declines the offer of a compressed file; then the main menu and Q.
xdotool key n
wait_for 100 main_menu_shown || fail "the main menu did not come back after the save"
xdotool key q
for _ in $(seq 150); do
  kill -0 "$PROGRAM_PID" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$PROGRAM_PID" 2>/dev/null && fail "the program did not end within 15 s of Q"
wait "$PROGRAM_PID"
rc=$?
PROGRAM_PID=""
[ "$rc" -eq 0 ] || fail "after Q the exit code was $rc, not 0"
echo "editor_window_test: PASS"
