#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The processor time the program takes while it waits on each screen, in its
# real window on a virtual X display (Xvfb): the information page, the manual,
# the main menu, the picker, the declaration box and the key-frame grid.
# Prints one figure a screen; it judges nothing. Build with optimisation first
# (make bench does).
#
#   window_idle_cpu.sh TUNEWERK_BINARY SOURCE_DIR [SECONDS_PER_SCREEN]
set -u

BINARY=$(realpath "${1:?binary}")
SOURCE_DIR=$(realpath "${2:?source folder}")
SECONDS_PER_SCREEN=${3:-10}

for tool in Xvfb xdotool; do
  command -v "$tool" >/dev/null || { echo "window_idle_cpu: $tool is not installed" >&2; exit 1; }
done

TMP=$(mktemp -d)
XVFB_PID=""
PROGRAM_PID=""
cleanup() {
  [ -n "$PROGRAM_PID" ] && kill "$PROGRAM_PID" 2>/dev/null && wait "$PROGRAM_PID" 2>/dev/null
  [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2>/dev/null && wait "$XVFB_PID" 2>/dev/null
  rm -rf "$TMP"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1600x1200x24 -nolisten tcp 3>"$TMP/display" >/dev/null 2>&1 &
XVFB_PID=$!
for _ in $(seq 100); do
  [ -s "$TMP/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(tr -d '[:space:]' <"$TMP/display")"
unset WAYLAND_DISPLAY SDL_VIDEODRIVER
export ASAN_OPTIONS=detect_leaks=0

start() {
  local work="$TMP/work$1"
  shift
  mkdir -p "$work"
  cp -r "$SOURCE_DIR/examples/demo/." "$work/"
  (cd "$work" && exec "$BINARY" "$@") >/dev/null 2>&1 &
  PROGRAM_PID=$!
  for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^TUNEWERK$' >/dev/null 2>&1 && break
    sleep 0.1
  done
  sleep 1
}

# Processor time of all the program's threads so far, in nanoseconds.
cpu_ns() { cat /proc/"$PROGRAM_PID"/task/*/schedstat 2>/dev/null | awk '{ s += $1 } END { print s + 0 }'; }

measure() {
  local name=$1 before after
  sleep 1  # the screen settles
  before=$(cpu_ns)
  sleep "$SECONDS_PER_SCREEN"
  after=$(cpu_ns)
  awk -v n="$name" -v b="$before" -v a="$after" -v s="$SECONDS_PER_SCREEN" \
    'BEGIN { printf "%-22s %6.2f %% CPU idle over %d s\n", n, (a - b) / (s * 1e7), s }'
}

keys() { xdotool key --delay 300 "$@"; }

start 1
measure "information page"
keys x d
measure "manual"
keys Escape
sleep 1
measure "main menu"
keys p
measure "picker"
keys Escape
sleep 0.5
keys q
wait "$PROGRAM_PID" 2>/dev/null
PROGRAM_PID=""

start 2 setup
keys x x
measure "declaration box"
keys Return
measure "key-frame grid"
