#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# The window module is loaded only when a window opens: the program does not
# link SDL, a headless run and a command without the screens never load it,
# and a program without its module says so and ends with exit code 1.
#
#   module_test.sh TUNEWERK_BINARY WINDOW_MODULE SOURCE_DIR
set -u

BINARY=$(realpath "${1:?binary}")
MODULE=$(realpath "${2:?window module}")
SOURCE_DIR=$(realpath "${3:?source folder}")

TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
export ASAN_OPTIONS=detect_leaks=0

fail() {
  echo "module_test: FAIL: $*" >&2
  exit 1
}

command -v readelf >/dev/null || fail "readelf is not installed (make deps installs it, with build-essential)"

# --- What each file needs. ---
needed() { readelf -d "$1" | awk '/\(NEEDED\)/ { gsub(/[][]/, "", $NF); print $NF }'; }
needed "$BINARY" | grep -qi sdl && fail "the program links SDL: $(needed "$BINARY" | tr '\n' ' ')"
needed "$MODULE" | grep -q '^libSDL2' || fail "the module does not link SDL2"
readelf --dyn-syms -W "$MODULE" | grep -q ' TunewerkWindowModule$' ||
  fail "the module has no entry TunewerkWindowModule"
[ "$(dirname "$MODULE")" = "$(dirname "$BINARY")" ] || fail "the module is not beside the program"
echo "module_test: the program needs $(needed "$BINARY" | tr '\n' ' ')"

# --- Runs without a window load no SDL. ---
mkdir -p "$TMP/work"
cp -r "$SOURCE_DIR/examples/demo/." "$TMP/work/"
printf 'key x\nkey x\n' >"$TMP/work/script.txt"
loaded() {  # the libraries a run loaded, as the dynamic loader tells them
  (cd "$TMP/work" && env LD_DEBUG=libs LD_DEBUG_OUTPUT="$TMP/libs" "$BINARY" "$@" \
    >/dev/null 2>&1 </dev/null)
  cat "$TMP"/libs.* 2>/dev/null | grep 'calling init:' | sed 's/.*calling init: //' | sort -u
  rm -f "$TMP"/libs.*
}
for run in "--headless --script script.txt" "--compress NOTHING" "--help"; do
  # shellcheck disable=SC2086
  libs=$(loaded $run)
  [ -n "$libs" ] || fail "the loader told nothing about '$run'"
  echo "$libs" | grep -qi -e sdl -e libX11 -e asound &&
    fail "'tunewerk $run' loaded: $(echo "$libs" | grep -i -e sdl -e libX11 -e asound | tr '\n' ' ')"
done
echo "module_test: headless, command and help runs load no SDL"

# --- A program without its module. ---
mkdir -p "$TMP/alone"
cp "$BINARY" "$TMP/alone/tunewerk"
(cd "$TMP/work" && DISPLAY=:0 timeout 30 "$TMP/alone/tunewerk" >"$TMP/alone.out" 2>"$TMP/alone.err")
rc=$?
[ "$rc" -eq 1 ] || fail "without its module the exit code was $rc, not 1"
grep -qxF "Graphics init error: the module tunewerk-window.so is missing: it belongs beside the program, as $TMP/alone/tunewerk-window.so, or with the installed program, as $TMP/lib/tunewerk/tunewerk-window.so; neither is there" "$TMP/alone.out" ||
  fail "without its module the program said: $(head -c 300 "$TMP/alone.out")"
echo "module_test: without the module: $(head -n 1 "$TMP/alone.out")"
echo "module_test: PASS"
