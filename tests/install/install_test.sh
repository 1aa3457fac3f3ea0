#!/usr/bin/env bash
# `make install` into a staging folder: the exact layout, the manual page
# (renders without warnings, names every option of --help), the desktop entry
# (valid), `make uninstall` leaving nothing; then the desktop launcher on a
# fake home: the working folder made from the demo once, and left alone after.
#
#   install_test.sh SOURCE_DIR BUILD_DIR    (BUILD_DIR holds the built tunewerk)
set -u

SOURCE_DIR=$(realpath "${1:?source folder}")
BUILD_DIR=$(realpath "${2:?build folder}")
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
trap 'exit 130' INT TERM

fail() {
  echo "install_test: FAIL: $*" >&2
  exit 1
}
note() { echo "install_test: $*"; }

for tool in make man lexgrog groff desktop-file-validate; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (make deps installs it)"
done

# The install target as a user runs it, on the build that is already there.
# The outer make's job server is not ours to use.
run_make() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    make -C "$SOURCE_DIR" --no-print-directory NO_BUILD=1 BUILD="$BUILD_DIR" "$@"
}

# --- make install DESTDIR=... PREFIX=/usr ---------------------------------
STAGE=$TMP/stage
run_make install DESTDIR="$STAGE" PREFIX=/usr >"$TMP/install.log" 2>&1 ||
  fail "make install failed: $(tail -n 20 "$TMP/install.log")"

# What must be there, and nothing else.
{
  echo usr/bin/tunewerk
  echo usr/bin/tunewerk-desktop
  for m in "$BUILD_DIR"/tunewerk-*.so; do
    [ -e "$m" ] && echo "usr/lib/tunewerk/$(basename "$m")"
  done
  echo usr/share/tunewerk/TUNEWERK.doc
  echo usr/share/tunewerk/MIDICONV.DOC
  echo usr/share/tunewerk/headless.md
  (cd "$SOURCE_DIR/examples/demo" && find . -type f | sed 's|^\./|usr/share/tunewerk/demo/|')
  (cd "$SOURCE_DIR/examples" && find organs -type f | sed 's|^|usr/share/tunewerk/|')
  echo usr/share/man/man1/tunewerk.1
  echo usr/share/applications/tunewerk.desktop
  echo usr/share/icons/hicolor/scalable/apps/tunewerk.svg
} | LC_ALL=C sort >"$TMP/expected"
(cd "$STAGE" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$TMP/installed"
diff "$TMP/expected" "$TMP/installed" >"$TMP/layout.diff" ||
  fail "the installed files are not the expected ones (< missing, > extra):
$(cat "$TMP/layout.diff")"

same() { cmp -s "$1" "$STAGE/$2" || fail "$2 is not a copy of $1"; }
mode() {
  [ "$(stat -c %a "$STAGE/$1")" = "$2" ] || fail "$1 has mode $(stat -c %a "$STAGE/$1"), not $2"
}
same "$BUILD_DIR/tunewerk" usr/bin/tunewerk
mode usr/bin/tunewerk 755
mode usr/bin/tunewerk-desktop 755
for m in "$BUILD_DIR"/tunewerk-*.so; do
  [ -e "$m" ] || continue
  same "$m" "usr/lib/tunewerk/$(basename "$m")"
  mode "usr/lib/tunewerk/$(basename "$m")" 644
done
for d in TUNEWERK.doc MIDICONV.DOC headless.md; do same "$SOURCE_DIR/docs/$d" "usr/share/tunewerk/$d"; done
while IFS= read -r f; do
  same "$SOURCE_DIR/examples/demo/$f" "usr/share/tunewerk/demo/$f"
  mode "usr/share/tunewerk/demo/$f" 644
done < <(cd "$SOURCE_DIR/examples/demo" && find . -type f | sed 's|^\./||')
while IFS= read -r f; do
  same "$SOURCE_DIR/examples/$f" "usr/share/tunewerk/$f"
  mode "usr/share/tunewerk/$f" 644
done < <(cd "$SOURCE_DIR/examples" && find organs -type f)
same "$SOURCE_DIR/data/tunewerk.svg" usr/share/icons/hicolor/scalable/apps/tunewerk.svg
grep -q '<svg' "$STAGE/usr/share/icons/hicolor/scalable/apps/tunewerk.svg" || fail "the icon is no SVG"

# The installed paths are the prefix's, with DESTDIR nowhere in them.
grep -rqF "$STAGE" "$STAGE/usr/bin/tunewerk-desktop" "$STAGE/usr/share/man" "$STAGE/usr/share/applications" &&
  fail "DESTDIR leaked into an installed file"
grep -qE '@[a-z]+@' "$STAGE/usr/bin/tunewerk-desktop" && fail "the launcher still holds a placeholder"
grep -qx "bindir='/usr/bin'" "$STAGE/usr/bin/tunewerk-desktop" || fail "the launcher does not run /usr/bin/tunewerk"
sh -n "$STAGE/usr/bin/tunewerk-desktop" || fail "the launcher is not a valid sh script"
grep -qx '\.ds Pf /usr' "$STAGE/usr/share/man/man1/tunewerk.1" || fail "the manual page does not name the prefix"
note "layout: $(wc -l <"$TMP/installed") files, as expected"

# --- The manual page ------------------------------------------------------
PAGE=$STAGE/usr/share/man/man1/tunewerk.1
LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings "$PAGE" >"$TMP/man.txt" 2>"$TMP/man.err" ||
  fail "man -l failed: $(head -n 5 "$TMP/man.err")"
[ -s "$TMP/man.err" ] && fail "man -l warned: $(head -n 5 "$TMP/man.err")"
groff -man -ww -z "$PAGE" 2>"$TMP/groff.err"
[ -s "$TMP/groff.err" ] && fail "groff warned: $(head -n 5 "$TMP/groff.err")"
lexgrog "$PAGE" >"$TMP/whatis" 2>&1 || fail "lexgrog cannot read the NAME line: $(cat "$TMP/whatis")"
grep -q 'tunewerk - ' "$TMP/whatis" || fail "the NAME line is not 'tunewerk - ...': $(cat "$TMP/whatis")"
for section in NAME SYNOPSIS DESCRIPTION OPTIONS COMMANDS FILES "EXIT STATUS"; do
  grep -qx "$section" "$TMP/man.txt" || fail "the manual page has no $section section"
done
# Every option and command that the program lists, and those of the commands.
options=$(
  ASAN_OPTIONS=detect_leaks=0 "$BUILD_DIR/tunewerk" --help | grep -o -- '--[a-z][a-z-]*' | sort -u
)
[ -n "$options" ] || fail "tunewerk --help listed no options"
# Described: named in the OPTIONS or COMMANDS section, not only in an example.
sed -n '/^OPTIONS$/,/^STARTING FROM THE DESKTOP MENU$/p' "$TMP/man.txt" >"$TMP/man-body.txt"
for o in $options --organ-tick-ms --spreader --leader --fit --bars --pdf --import --auto-fill \
  --export-midi --info --paper --unit-across-mm --unit-along-mm --print-pdf; do
  grep -qE -- "(^|[^a-z-])$o([^a-z-]|\$)" "$TMP/man-body.txt" || fail "the manual page does not describe $o"
done
note "manual page: renders without warnings, describes $(echo "$options" | wc -w) options of --help and the commands' own"

# --- The desktop entry ----------------------------------------------------
ENTRY=$STAGE/usr/share/applications/tunewerk.desktop
desktop-file-validate "$ENTRY" >"$TMP/validate.out" 2>&1 || fail "desktop-file-validate: $(cat "$TMP/validate.out")"
grep -qiE 'error|warning' "$TMP/validate.out" && fail "desktop-file-validate: $(cat "$TMP/validate.out")"
grep -qx 'Exec=/usr/bin/tunewerk-desktop' "$ENTRY" || fail "the entry does not run /usr/bin/tunewerk-desktop"
grep -qx 'Terminal=false' "$ENTRY" || fail "the entry does not say Terminal=false"
grep -qx 'Icon=tunewerk' "$ENTRY" || fail "the entry does not name the icon tunewerk"
note "desktop entry: valid"

# --- make uninstall -------------------------------------------------------
run_make uninstall DESTDIR="$STAGE" PREFIX=/usr >"$TMP/uninstall.log" 2>&1 ||
  fail "make uninstall failed: $(tail -n 20 "$TMP/uninstall.log")"
left=$(cd "$STAGE" && find . ! -type d)
[ -z "$left" ] || fail "make uninstall left: $left"
for d in usr/lib/tunewerk usr/share/tunewerk; do
  [ -e "$STAGE/$d" ] && fail "make uninstall left the folder $d"
done
note "uninstall: nothing left"

# --- The launcher, installed for real under a prefix of its own -------------
PREFIX_DIR=$TMP/prefix
run_make install PREFIX="$PREFIX_DIR" >"$TMP/install2.log" 2>&1 ||
  fail "make install PREFIX=... failed: $(tail -n 20 "$TMP/install2.log")"
LAUNCHER=$PREFIX_DIR/bin/tunewerk-desktop
DEMO=$PREFIX_DIR/share/tunewerk/demo

# The installed program finds its scale folders in PREFIX/share/tunewerk/organs.
ASAN_OPTIONS=detect_leaks=0 "$PREFIX_DIR/bin/tunewerk" --new-folder "$TMP/scaled" --scale 26-note \
  >"$TMP/scaled.out" 2>&1 || fail "the installed tunewerk --new-folder failed: $(cat "$TMP/scaled.out")"
cmp -s "$PREFIX_DIR/share/tunewerk/organs/26-note/TUNEWERK.CON" "$TMP/scaled/TUNEWERK.CON" ||
  fail "--new-folder --scale 26-note did not copy the installed scale folder"
cmp -s "$DEMO/TUNEWERK.doc" "$TMP/scaled/TUNEWERK.doc" || fail "--new-folder left out the manual"
note "installed program: --new-folder made a working folder of the 26-note scale"

# A notify-send that notes what it was asked to show.
mkdir -p "$TMP/bin"
cat >"$TMP/bin/notify-send" <<EOF
#!/bin/sh
printf '%s\n' "\$*" >>"$TMP/notified"
EOF
chmod 755 "$TMP/bin/notify-send"

# Runs the launcher headless; the program then stops at its information page
# (no script: exit code 3) after writing its lists and the dump in the folder.
launch() {
  env -u TUNEWERK_DIR -u DISPLAY -u WAYLAND_DISPLAY PATH="$TMP/bin:/usr/bin:/bin" \
    ASAN_OPTIONS=detect_leaks=0 "$@" >"$TMP/launch.out" 2>"$TMP/launch.err"
}
notified_lines() { [ -e "$TMP/notified" ] && wc -l <"$TMP/notified" || echo 0; }
wait_notified() {  # the notification is sent in the background
  for _ in $(seq 50); do [ "$(notified_lines)" -ge "$1" ] && return; sleep 0.1; done
}

mkdir -p "$TMP/home"
launch HOME="$TMP/home" "$LAUNCHER" --headless --dump dump.txt
rc=$?
WORK=$TMP/home/TUNEWERK
[ "$rc" -eq 3 ] || fail "first start: exit code $rc, not 3 (stderr: $(head -c 400 "$TMP/launch.err"))"
[ -d "$WORK" ] || fail "first start: no working folder ~/TUNEWERK"
while IFS= read -r f; do
  cmp -s "$DEMO/$f" "$WORK/$f" || fail "first start: $f is not a copy of the demo's"
  [ "$(stat -c %A "$WORK/$f" | cut -c 3)" = w ] || fail "first start: $f cannot be written by its user"
done < <(cd "$DEMO" && find . -type f | sed 's|^\./||')
[ -s "$WORK/dump.txt" ] || fail "first start: the program did not run in the working folder (no dump there)"
[ -e "$WORK/TEMPDIRE" ] || fail "first start: the program did not write its lists in the working folder"
head -n 1 "$WORK/README.txt" | grep -q 'was made on .* from the demo organ\.$' ||
  fail "first start: README.txt does not begin by saying where the folder came from"
grep -q "made the working folder $WORK from the demo organ" "$TMP/launch.err" ||
  fail "first start: nothing on stderr about the new folder: $(cat "$TMP/launch.err")"
wait_notified 1
grep -q "made the working folder $WORK" "$TMP/notified" 2>/dev/null || fail "first start: no notification"
[ -z "$(find "$TMP/home" -maxdepth 1 -name '.tunewerk-new*')" ] || fail "first start: the copy's temporary folder was left"
note "launcher: first start made ~/TUNEWERK from the demo and said so"

# Second start: the user's changes stay, nothing comes back, nothing is said.
printf 'my own notes\n' >"$WORK/TUNEWERK.doc"
rm -f "$WORK/MIDICONV.DOC" "$WORK/README.txt"
printf 'mine' >"$WORK/MYTUNE.exp"
launch HOME="$TMP/home" "$LAUNCHER" --headless --dump dump.txt
rc=$?
[ "$rc" -eq 3 ] || fail "second start: exit code $rc, not 3 (stderr: $(head -c 400 "$TMP/launch.err"))"
[ "$(cat "$WORK/TUNEWERK.doc")" = "my own notes" ] || fail "second start: a changed file was overwritten"
[ -e "$WORK/MIDICONV.DOC" ] && fail "second start: a deleted demo file came back"
[ -e "$WORK/README.txt" ] && fail "second start: README.txt was written again"
[ "$(cat "$WORK/MYTUNE.exp")" = mine ] || fail "second start: the user's tune changed"
grep -q 'made the' "$TMP/launch.err" && fail "second start: it said it made the folder"
sleep 0.3
[ "$(notified_lines)" -eq 1 ] || fail "second start: a notification was sent"
note "launcher: second start left the folder alone"

# TUNEWERK_DIR: an existing empty folder is used as it is; a new one is made
# with its parents.
mkdir "$TMP/empty"
launch TUNEWERK_DIR="$TMP/empty" HOME="$TMP/home" "$LAUNCHER" --headless --dump dump.txt
[ -e "$TMP/empty/TUNEWERK.CON" ] && fail "an existing empty TUNEWERK_DIR was filled from the demo"
[ -s "$TMP/empty/dump.txt" ] || fail "the program did not run in TUNEWERK_DIR"
launch TUNEWERK_DIR="$TMP/organs/street organ" HOME="$TMP/home" "$LAUNCHER" --headless --dump dump.txt
cmp -s "$DEMO/TUNEWERK.CON" "$TMP/organs/street organ/TUNEWERK.CON" ||
  fail "a new TUNEWERK_DIR (with a blank, parents missing) was not made from the demo"
note "launcher: TUNEWERK_DIR used as it is, or made"

# Where no folder can be: a clear message, non-zero, the file untouched.
printf 'not a folder' >"$TMP/afile"
launch TUNEWERK_DIR="$TMP/afile" "$LAUNCHER" --headless
rc=$?
[ "$rc" -ne 0 ] || fail "a file as the working folder gave exit code 0"
grep -q 'is not a folder' "$TMP/launch.err" || fail "a file as the working folder: no message ($(cat "$TMP/launch.err"))"
[ "$(cat "$TMP/afile")" = "not a folder" ] || fail "the file in the folder's place was changed"
launch env -u HOME "$LAUNCHER" --headless
rc=$?
[ "$rc" -ne 0 ] || fail "without HOME and TUNEWERK_DIR the exit code was 0"
grep -q 'HOME' "$TMP/launch.err" || fail "without HOME: no message ($(cat "$TMP/launch.err"))"
note "launcher: no folder, a clear message"

run_make uninstall PREFIX="$PREFIX_DIR" >"$TMP/uninstall2.log" 2>&1 || fail "make uninstall PREFIX=... failed"
left=$(cd "$PREFIX_DIR" && find . ! -type d)
[ -z "$left" ] || fail "make uninstall PREFIX=... left: $left"
note "PASS"
