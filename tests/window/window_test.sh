#!/usr/bin/env bash
# The program in its real window on a virtual X display, driven by real key
# events: information page, main menu (screenshot kept), Q, exit code 0.
# Then, with no display at all, starting the window must fail cleanly.
#
#   window_test.sh TUNEWERK_BINARY SOURCE_DIR ARTIFACT_DIR
set -u

# Absolute, as the program runs in a folder of its own.
BINARY=$(realpath "${1:?binary}")
SOURCE_DIR=$(realpath "${2:?source folder}")
ARTIFACT_DIR=$(realpath -m "${3:?artifact folder}")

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
  echo "window_test: FAIL: $*" >&2
  for f in "$TMP"/program.out "$TMP"/program.err; do
    [ -s "$f" ] && { echo "--- $(basename "$f"):" >&2; tail -n 20 "$f" >&2; }
  done
  exit 1
}

for tool in Xvfb xdotool import convert identify xwininfo; do
  command -v "$tool" >/dev/null || fail "$tool is not installed"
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

# --- The program in a fresh working folder. ---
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

shot() { import -window "$WINDOW" "$1" 2>/dev/null; }

# The main menu is on the screen when the left edge of its outer box (a double
# line in colour 2 at column 17, rows 3 to 16) is there: some pixel column of
# that cell strip is green all the way down.
main_menu_shown() {
  local scale x y
  scale=$(((WIDTH / 656) < (HEIGHT / 496) ? (WIDTH / 656) : (HEIGHT / 496)))
  [ "$scale" -ge 1 ] || scale=1
  x=$(((WIDTH - 640 * scale) / 2 + 17 * 8 * scale))
  y=$(((HEIGHT - 480 * scale) / 2 + 3 * 16 * scale))
  convert "$1" -crop "$((8 * scale))x$((14 * 16 * scale))+$x+$y" +repage \
    -scale "$((8 * scale))x1!" -depth 8 txt:- 2>/dev/null | grep -qi '#00AA00'
}

sleep 1
xdotool key space  # the information page's first key
sleep 0.5
xdotool key space  # its second key: anything but D goes on

found=""
for _ in $(seq 60); do  # up to 30 s: a missing configuration shows its notice for 5 s first
  kill -0 "$PROGRAM_PID" 2>/dev/null || fail "the program ended before the main menu"
  if shot "$TMP/shot.png" && main_menu_shown "$TMP/shot.png"; then
    found=yes
    break
  fi
  sleep 0.5
done
[ -n "$found" ] || {
  cp "$TMP/shot.png" "$ARTIFACT_DIR/window_last_seen.png" 2>/dev/null
  fail "the main menu did not appear (last picture in $ARTIFACT_DIR/window_last_seen.png)"
}
sleep 0.3
shot "$ARTIFACT_DIR/window_main_menu.png" || fail "no screenshot of the window"
colours=$(identify -format '%k' "$ARTIFACT_DIR/window_main_menu.png")
[ "${colours:-0}" -ge 3 ] || fail "the screenshot is blank ($colours colours)"
echo "window_test: main menu shown, screenshot $ARTIFACT_DIR/window_main_menu.png ($colours colours)"

# --- Q in the main menu ends the program with exit code 0. ---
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
echo "window_test: Q ended the program with exit code 0"
echo "window_test: PASS"
