#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The virtual organ in the real window: on a virtual X display, with the
# audio driver set to a dummy device, the main menu's P plays one bar of a
# compressed file through the synthesizer, the window showing the play,
# and the program comes back to the menu and ends with Q.
#
#   window_play_test.sh TUNEWERK_BINARY SOURCE_DIR ARTIFACT_DIR
set -u

BINARY=$(realpath "${1:?binary}")
SOURCE_DIR=$(realpath "${2:?source folder}")
ARTIFACT_DIR=$(realpath -m "${3:?artifact folder}")

TMP=$(mktemp -d)
XVFB_PID=""
PROGRAM_PID=""

cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null && wait "$PROGRAM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

fail() {
  echo "window_play_test: FAIL: $*" >&2
  [ -s "$TMP/program.err" ] && { echo "--- program.err:" >&2; tail -n 20 "$TMP/program.err" >&2; }
  exit 1
}

for tool in Xvfb xdotool import convert xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (make test-deps installs it)"
done
mkdir -p "$ARTIFACT_DIR" || fail "cannot make $ARTIFACT_DIR"

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$TMP/display" >"$TMP/xvfb.log" 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
  [ -s "$TMP/display" ] && break
  sleep 0.1
done
[ -s "$TMP/display" ] || fail "Xvfb gave no display number"
export DISPLAY=":$(tr -d '[:space:]' <"$TMP/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=detect_leaks=0

# One bar of the demo organ (seven bytes a record): 48 columns of 7 ticks,
# the notes climbing.
mkdir -p "$TMP/work"
cp -r "$SOURCE_DIR/examples/demo/." "$TMP/work/"
for c in $(seq 0 47); do
  printf '\007\000\000\000\000\000'"\\$(printf '%03o' $((1 << (c % 8))))"
done >"$TMP/work/BAR.asc"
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
shot() { import -window "$WINDOW" "$1" 2>/dev/null; }

# The main menu's outer box has its left edge (green) at column 17; the
# pickers and the play box cover it.
main_menu_shown() {
  local scale x y
  scale=$(((WIDTH / 656) < (HEIGHT / 496) ? (WIDTH / 656) : (HEIGHT / 496)))
  [ "$scale" -ge 1 ] || scale=1
  x=$(((WIDTH - 640 * scale) / 2 + 17 * 8 * scale))
  y=$(((HEIGHT - 480 * scale) / 2 + 3 * 16 * scale))
  convert "$1" -crop "$((8 * scale))x$((14 * 16 * scale))+$x+$y" +repage \
    -scale "$((8 * scale))x1!" -depth 8 txt:- 2>/dev/null | grep -qi '#00AA00'
}

wait_for_menu() {
  for _ in $(seq 60); do
    kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended unasked"
    shot "$TMP/shot.png" && main_menu_shown "$TMP/shot.png" && return 0
    sleep 0.5
  done
  cp "$TMP/shot.png" "$ARTIFACT_DIR/window_play_last_seen.png" 2>/dev/null
  fail "$1 (last picture in $ARTIFACT_DIR/window_play_last_seen.png)"
}

sleep 1
xdotool key space
sleep 0.5
xdotool key space
wait_for_menu "the main menu did not appear"

xdotool key p
sleep 0.5
xdotool key Return
sleep 1
shot "$ARTIFACT_DIR/window_playing.png" || fail "no screenshot of the play"
main_menu_shown "$ARTIFACT_DIR/window_playing.png" && fail "the play ended at once: nothing was paced"
echo "window_play_test: playing, screenshot $ARTIFACT_DIR/window_playing.png"
wait_for_menu "the play did not come back to the main menu"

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
grep -q 'plays silently' "$TMP/program.err" && fail "the synthesizer did not sound: $(cat "$TMP/program.err")"
echo "window_play_test: PASS"
