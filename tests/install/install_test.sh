#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-2.0-or-later
# `make install` into a staging folder: the exact layout, the manual pages
# (render without warnings, name every option of --help), the desktop entry
# (valid), `make uninstall` leaving nothing; `cmake --install` laying out the
# same; prefixes and DESTDIRs with blanks, quotes, backticks, $ and % taken as
# data everywhere (nothing runs, every installed file names them right); then
# the desktop launcher on a fake home: the working folder made from the demo
# once, and left alone after, and the copies of killed starts cleaned away;
# a build configured with Debian's multiarch library folder installing its
# modules there and the installed program finding them; the version of
# --version, the manual pages and the AppStream file being CMake's (and the
# AppStream file valid, mandoc silent on both pages); plain make for a user
# without root and sudo naming the command for root; test names that ctest -R
# can name.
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

for tool in make cmake man lexgrog groff mandoc desktop-file-validate appstreamcli python3; do
  command -v "$tool" >/dev/null || fail "$tool is not installed (make test-deps installs it)"
done

# The install target as a user runs it, on the build that is already there.
# The outer make's job server is not ours to use.
run_make() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL \
    make -C "$SOURCE_DIR" --no-print-directory NO_BUILD=1 BUILD="$BUILD_DIR" "$@"
}

# --- Packages: building asks for none that only the tests need -------------
build_recipe=$(run_make -n build)
for p in libgtest-dev libbenchmark-dev xvfb xdotool imagemagick poppler-utils desktop-file-utils midicsv; do
  grep -qw -- "$p" <<<"$build_recipe" && fail "make build would install the test-only package $p"
  run_make -n bench-deps | grep -qw -- "$p" || fail "make bench-deps does not install $p"
done
for p in cmake libsdl2-dev libcairo2-dev libfluidsynth-dev; do
  grep -qw -- "$p" <<<"$build_recipe" || fail "make build does not install the build package $p"
done
run_make -n test | grep -qw -- libgtest-dev || fail "make test does not install libgtest-dev"
note "packages: make build asks only for the build's, make test for the tests' too"

# --- A newcomer's make: a user who is not root, on a machine without sudo ----
# The tools on a PATH of their own: the system's, less sudo, and stand-ins for
# id (a user), dpkg-query (libsdl2-dev removed but not purged), apt-get and
# cmake (which note that they ran).
NB=$TMP/newcomer-bin
mkdir -p "$NB"
for d in /usr/local/bin /usr/bin /bin; do
  for t in "$d"/*; do
    n=${t##*/}
    [ "$n" = sudo ] || [ -e "$NB/$n" ] || ln -s "$t" "$NB/$n"
  done
done
rm -f "$NB/id" "$NB/dpkg-query" "$NB/apt-get" "$NB/cmake"
cat >"$NB/id" <<'EOF2'
#!/bin/sh
[ "$1" = -u ] && echo 1000 || echo "uid=1000(user) gid=1000(user)"
EOF2
cat >"$NB/dpkg-query" <<EOF2
#!/bin/sh
for p; do :; done
if [ "\$p" = libsdl2-dev ] && [ ! -e "$TMP/all-there" ]; then printf 'rc '; else printf 'ii '; fi
EOF2
for t in apt-get cmake; do
  printf '#!/bin/sh\necho "%s $*" >>"%s/ran"\n' "$t" "$TMP" >"$NB/$t"
done
chmod 755 "$NB/id" "$NB/dpkg-query" "$NB/apt-get" "$NB/cmake"
newcomer_make() {
  env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL -u DISPLAY -u WAYLAND_DISPLAY PATH="$NB" \
    make -C "$SOURCE_DIR" --no-print-directory BUILD="$TMP/newcomer-build" "$@"
}
newcomer_make >"$TMP/newcomer.out" 2>&1 && fail "make with a package missing and no sudo succeeded"
grep -q 'sudo: not found\|Error 127' "$TMP/newcomer.out" && fail "make ran sudo that is not there: $(cat "$TMP/newcomer.out")"
grep -q 'libsdl2-dev' "$TMP/newcomer.out" || fail "make does not name the missing package: $(cat "$TMP/newcomer.out")"
grep -qF 'install them as root with:' "$TMP/newcomer.out" &&
  grep -qxF '  apt-get update && apt-get install -y libsdl2-dev' "$TMP/newcomer.out" ||
  fail "make does not name the command for root: $(cat "$TMP/newcomer.out")"
[ -e "$TMP/ran" ] && fail "make ran [$(cat "$TMP/ran")] with a package missing"
# With every package there, plain make is the release build; make run without
# a display says how to start headless (and runs nothing).
touch "$TMP/all-there"
newcomer_make >"$TMP/newcomer.out" 2>&1 || fail "plain make failed: $(cat "$TMP/newcomer.out")"
grep -q "^cmake -S \. -B $TMP/newcomer-build -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF" "$TMP/ran" ||
  fail "plain make does not configure the release build: $(cat "$TMP/ran")"
grep -q "^cmake --build $TMP/newcomer-build" "$TMP/ran" || fail "plain make does not build: $(cat "$TMP/ran")"
grep -q '^apt-get' "$TMP/ran" && fail "make installed packages that are there"
newcomer_make run >"$TMP/newcomer.out" 2>&1 && fail "make run without a display succeeded"
grep -q 'no display' "$TMP/newcomer.out" && grep -q -- "--headless" "$TMP/newcomer.out" ||
  fail "make run without a display does not say how to start headless: $(cat "$TMP/newcomer.out")"
rm -f "$TMP/ran" "$TMP/all-there"
note "newcomer: make names the root command without sudo, a removed package is missing, plain make builds, make run without a display says how to go headless"

# --- Test names a contributor can give ctest -R -----------------------------
# Letters, digits and underscores between the suite's slashes and dots: never
# a print of a parameter's bytes, which would hold a heap address.
(cd "$BUILD_DIR" && ctest -N) >"$TMP/ctest-names.txt" 2>&1 || fail "ctest -N failed: $(tail -n 5 "$TMP/ctest-names.txt")"
sed -n 's/^ *Test *#[0-9]*: //p' "$TMP/ctest-names.txt" >"$TMP/names.txt"
[ -s "$TMP/names.txt" ] || fail "ctest -N listed no tests"
bad=$(grep -v '^[A-Za-z0-9_/.]*$' "$TMP/names.txt" | head -n 5)
[ -z "$bad" ] || fail "test names that are not letters, digits and underscores: $bad"
dup=$(LC_ALL=C sort "$TMP/names.txt" | uniq -d | head -n 5)
[ -z "$dup" ] || fail "test names given twice: $dup"
note "test names: $(wc -l <"$TMP/names.txt") of them, all readable"

# --- make install DESTDIR=... PREFIX=/usr ---------------------------------
STAGE=$TMP/stage
run_make install DESTDIR="$STAGE" PREFIX=/usr >"$TMP/install.log" 2>&1 ||
  fail "make install failed: $(tail -n 20 "$TMP/install.log")"

# What must be there below the prefix ROOT (relative, no leading slash), and
# nothing else.
expected_layout() {
  local r=${1:+$1/}
  {
    echo "${r}bin/tunewerk"
    echo "${r}bin/tunewerk-desktop"
    for m in "$BUILD_DIR"/tunewerk-*.so; do
      [ -e "$m" ] && echo "${r}lib/tunewerk/$(basename "$m")"
    done
    echo "${r}share/tunewerk/headless.md"
    (cd "$SOURCE_DIR/examples/demo" && find . -type f) | while IFS= read -r f; do
      echo "${r}share/tunewerk/demo/${f#./}"
    done
    (cd "$SOURCE_DIR/examples" && find organs -type f) | while IFS= read -r f; do
      echo "${r}share/tunewerk/$f"
    done
    echo "${r}share/man/man1/tunewerk.1"
    echo "${r}share/man/man1/tunewerk-desktop.1"
    echo "${r}share/applications/tunewerk.desktop"
    echo "${r}share/icons/hicolor/scalable/apps/tunewerk.svg"
    echo "${r}share/metainfo/org.tunewerk.tunewerk.metainfo.xml"
  } | LC_ALL=C sort
}
# check_layout TOP ROOT: the files below the folder TOP are those of the prefix
# ROOT below it ("" for TOP itself).
check_layout() {
  expected_layout "$2" >"$TMP/expected"
  (cd "$1" && find . ! -type d | sed 's|^\./||' | LC_ALL=C sort) >"$TMP/installed"
  diff "$TMP/expected" "$TMP/installed" >"$TMP/layout.diff" ||
    fail "the installed files are not the expected ones (< missing, > extra):
$(cat "$TMP/layout.diff")"
}
check_layout "$STAGE" usr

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
same "$SOURCE_DIR/docs/headless.md" usr/share/tunewerk/headless.md
# The manuals lie once, in the demo folder that every working folder copies.
for d in TUNEWERK.doc MIDICONV.DOC; do same "$SOURCE_DIR/docs/$d" "usr/share/tunewerk/demo/$d"; done
[ "$(find "$STAGE" -name TUNEWERK.doc | wc -l)" -eq 1 ] || fail "TUNEWERK.doc is installed more than once"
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
for page in tunewerk.1 tunewerk-desktop.1; do
  grep -qx '\.ds Pf /usr' "$STAGE/usr/share/man/man1/$page" || fail "the manual page $page does not name the prefix"
done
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
DESKTOP_PAGE=$STAGE/usr/share/man/man1/tunewerk-desktop.1
LC_ALL=C.UTF-8 MANWIDTH=80 man -l --warnings "$DESKTOP_PAGE" >"$TMP/man-desktop.txt" 2>"$TMP/man.err" ||
  fail "man -l tunewerk-desktop.1 failed: $(head -n 5 "$TMP/man.err")"
[ -s "$TMP/man.err" ] && fail "man -l tunewerk-desktop.1 warned: $(head -n 5 "$TMP/man.err")"
groff -man -ww -z "$DESKTOP_PAGE" 2>"$TMP/groff.err"
[ -s "$TMP/groff.err" ] && fail "groff warned on tunewerk-desktop.1: $(head -n 5 "$TMP/groff.err")"
lexgrog "$DESKTOP_PAGE" 2>&1 | grep -q 'tunewerk-desktop - ' ||
  fail "the NAME line of tunewerk-desktop.1 is not 'tunewerk-desktop - ...'"
for section in NAME SYNOPSIS DESCRIPTION ENVIRONMENT FILES "EXIT STATUS"; do
  grep -qx "$section" "$TMP/man-desktop.txt" || fail "tunewerk-desktop.1 has no $section section"
done
grep -q TUNEWERK_DIR "$TMP/man-desktop.txt" || fail "tunewerk-desktop.1 does not describe TUNEWERK_DIR"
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
# What the page promises of --template and --paper, on lines of their own.
LC_ALL=C.UTF-8 MANWIDTH=300 man -l "$PAGE" 2>/dev/null >"$TMP/man-wide.txt"
grep -qE -- '^ +tunewerk --template TUNE \[--bars FIRST:COUNT\] \[--spacing N\] \[--pdf OUT\.pdf\] \[--no-pdf\] \[--printer PATH\]$' \
  "$TMP/man-wide.txt" || fail "the SYNOPSIS of --template is not: $(grep -- 'tunewerk --template' "$TMP/man-wide.txt")"
grep -A1 -E -- '^ +--paper SIZE$' "$TMP/man-wide.txt" | grep -q 'WIDTHxHEIGHT' ||
  fail "the manual page does not give --paper's WIDTHxHEIGHT form"
grep -A1 -E '^ +TUNE\.pdf$' "$TMP/man-wide.txt" | grep -q 'with or without --printer' ||
  fail "FILES does not say that the PDF is written with --printer too"
for page in tunewerk.1 tunewerk-desktop.1; do
  mandoc -T lint -W style "$STAGE/usr/share/man/man1/$page" >"$TMP/mandoc.out" 2>&1
  [ -s "$TMP/mandoc.out" ] && fail "mandoc -T lint on the installed $page: $(head -n 5 "$TMP/mandoc.out")"
  mandoc -T lint -W style "$SOURCE_DIR/docs/$page" >"$TMP/mandoc.out" 2>&1
  [ -s "$TMP/mandoc.out" ] && fail "mandoc -T lint on docs/$page: $(head -n 5 "$TMP/mandoc.out")"
done
note "manual pages: mandoc -T lint is silent on both"

# --- One version: CMake's project(), everywhere -----------------------------
VERSION=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$BUILD_DIR/CMakeCache.txt")
grep -qE '^project\(tunewerk VERSION [0-9]+\.[0-9]+\.[0-9]+ ' "$SOURCE_DIR/CMakeLists.txt" ||
  fail "CMakeLists.txt does not set the version in project()"
[ "$VERSION" = "$(sed -nE 's/^project\(tunewerk VERSION ([0-9.]+) .*/\1/p' "$SOURCE_DIR/CMakeLists.txt")" ] ||
  fail "the build's version [$VERSION] is not that of CMakeLists.txt"
version_out=$(ASAN_OPTIONS=detect_leaks=0 "$STAGE/usr/bin/tunewerk" --version) || fail "tunewerk --version failed"
[ "$(head -n 1 <<<"$version_out")" = "tunewerk $VERSION" ] ||
  fail "tunewerk --version says [$(head -n 1 <<<"$version_out")], not [tunewerk $VERSION]"
grep -q 'GPL-2.0-or-later' <<<"$version_out" || fail "tunewerk --version does not give the licence"
ASAN_OPTIONS=detect_leaks=0 "$STAGE/usr/bin/tunewerk" --help | head -n 1 | grep -qF "TUNEWERK $VERSION:" ||
  fail "tunewerk --help does not begin with the version"
for page in tunewerk.1 tunewerk-desktop.1; do
  grep -qE "^\.TH [^ ]+ 1 [^ ]+ \"TUNEWERK $VERSION\" \"User Commands\"\$" "$STAGE/usr/share/man/man1/$page" ||
    fail "the installed $page does not give the version in its title: $(grep '^\.TH' "$STAGE/usr/share/man/man1/$page")"
done
grep -q "<release version=\"$VERSION\"" "$STAGE/usr/share/metainfo/org.tunewerk.tunewerk.metainfo.xml" ||
  fail "the AppStream file does not give the release $VERSION"
grep -q '<project_license>GPL-2.0-or-later</project_license>' \
  "$STAGE/usr/share/metainfo/org.tunewerk.tunewerk.metainfo.xml" || fail "the AppStream file gives no licence"
note "version: $VERSION in --version, --help, the manual pages and the AppStream file"

note "manual pages: render without warnings, tunewerk.1 describes $(echo "$options" | wc -w) options of --help and the commands' own"

# --- The desktop entry ----------------------------------------------------
ENTRY=$STAGE/usr/share/applications/tunewerk.desktop
desktop-file-validate "$ENTRY" >"$TMP/validate.out" 2>&1 || fail "desktop-file-validate: $(cat "$TMP/validate.out")"
grep -qiE 'error|warning' "$TMP/validate.out" && fail "desktop-file-validate: $(cat "$TMP/validate.out")"
grep -qx 'Exec=/usr/bin/tunewerk-desktop' "$ENTRY" || fail "the entry does not run /usr/bin/tunewerk-desktop"
grep -qx 'Terminal=false' "$ENTRY" || fail "the entry does not say Terminal=false"
grep -qx 'Icon=tunewerk' "$ENTRY" || fail "the entry does not name the icon tunewerk"
note "desktop entry: valid"

METAINFO=$STAGE/usr/share/metainfo/org.tunewerk.tunewerk.metainfo.xml
appstreamcli validate --no-net --pedantic "$METAINFO" >"$TMP/appstream.out" 2>&1 ||
  fail "appstreamcli validate: $(cat "$TMP/appstream.out")"
grep -q '<launchable type="desktop-id">tunewerk.desktop</launchable>' "$METAINFO" ||
  fail "the AppStream file does not launch tunewerk.desktop"
note "AppStream file: valid"

# --- make uninstall -------------------------------------------------------
run_make uninstall DESTDIR="$STAGE" PREFIX=/usr >"$TMP/uninstall.log" 2>&1 ||
  fail "make uninstall failed: $(tail -n 20 "$TMP/uninstall.log")"
left=$(cd "$STAGE" && find . ! -type d)
[ -z "$left" ] || fail "make uninstall left: $left"
for d in usr/lib/tunewerk usr/share/tunewerk; do
  [ -e "$STAGE/$d" ] && fail "make uninstall left the folder $d"
done
note "uninstall: nothing left"

# --- cmake --install, as a package's build runs it ---------------------------
CM=$TMP/cmake-stage
DESTDIR="$CM" cmake --install "$BUILD_DIR" --prefix /opt/tunewerk >"$TMP/cmake-install.log" 2>&1 ||
  fail "cmake --install failed: $(tail -n 20 "$TMP/cmake-install.log")"
check_layout "$CM" opt/tunewerk
grep -qx "bindir='/opt/tunewerk/bin'" "$CM/opt/tunewerk/bin/tunewerk-desktop" ||
  fail "cmake --install: the launcher does not run /opt/tunewerk/bin/tunewerk"
grep -qx 'Exec=/opt/tunewerk/bin/tunewerk-desktop' "$CM/opt/tunewerk/share/applications/tunewerk.desktop" ||
  fail "cmake --install: the entry does not run /opt/tunewerk/bin/tunewerk-desktop"
grep -qx '\.ds Pf /opt/tunewerk' "$CM/opt/tunewerk/share/man/man1/tunewerk.1" ||
  fail "cmake --install: the manual page does not name the prefix"
note "cmake --install: the same layout, the prefix filled in"

# --- Prefixes and DESTDIRs that a shell would take for code -------------------
# Whatever ran of them would make a file in RAN.
RAN=$TMP/ran
mkdir "$RAN"
hostile=(
  "with blank"
  "single'quote"
  'double"quote'
  "back\`touch $RAN/backtick\`tick"
  "dollar\$(touch $RAN/dollar)\$HOME\${HOME}\$"
  "percent%U%%;semi&and|pipe*star?q#h(p)<a>~t=e"
  "all ' \" \`touch $RAN/all\` \$(touch $RAN/all2) %f; x"
)

# The value of KEY in a desktop entry as the Desktop Entry rules read it: the
# escapes of a string, and for Exec the quoted arguments (one a line) with %%
# as %. An unquoted reserved character or a field code is an error.
entry_value() {
  python3 - "$1" "$2" <<'PY'
import sys
key, path = sys.argv[1], sys.argv[2]
lines = open(path, encoding="utf-8").read().split("\n")
value = next(l[len(key) + 1:] for l in lines if l.startswith(key + "="))
text, i = "", 0
while i < len(value):
    if value[i] == "\\" and i + 1 < len(value) and value[i + 1] in "sntr\\":
        text += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}[value[i + 1]]
        i += 2
    else:
        text += value[i]
        i += 1
if key != "Exec":
    sys.stdout.write(text)
    sys.exit(0)
args, arg, quoted, started, i = [], "", False, False, 0
while i < len(text):
    c = text[i]
    if quoted:
        if c == "\\" and i + 1 < len(text) and text[i + 1] in '"`$\\':
            arg += text[i + 1]
            i += 1
        elif c == '"':
            quoted = False
        elif c in '"`$\\':
            sys.exit("unescaped %r inside quotes" % c)
        else:
            arg += c
    elif c == '"':
        quoted = started = True
    elif c == " ":
        if started:
            args.append(arg)
        arg, started = "", False
    elif c in "\t\n'\\><~|&;$*?#()`":
        sys.exit("unquoted reserved character %r" % c)
    else:
        arg += c
        started = True
    i += 1
if quoted:
    sys.exit("unterminated quote")
if started:
    args.append(arg)
out = []
for a in args:
    b, j = "", 0
    while j < len(a):
        if a[j] == "%":
            if a[j + 1:j + 2] != "%":
                sys.exit("a field code in " + repr(a))
            j += 1
        b += a[j]
        j += 1
    out.append(b)
sys.stdout.write("\n".join(out))
PY
}

# check_filled TOP PREFIX: the entry, the launcher and the manual pages below
# TOP name PREFIX exactly.
check_filled() {
  local top=$1 prefix=$2 value
  local entry=$top/share/applications/tunewerk.desktop
  desktop-file-validate "$entry" >"$TMP/validate.out" 2>&1 || fail "desktop-file-validate ($prefix): $(cat "$TMP/validate.out")"
  grep -qiE 'error|warning' "$TMP/validate.out" && fail "desktop-file-validate ($prefix): $(cat "$TMP/validate.out")"
  value=$(entry_value Exec "$entry") || fail "the entry's Exec cannot be read ($prefix): $(grep '^Exec=' "$entry")"
  [ "$value" = "$prefix/bin/tunewerk-desktop" ] || fail "the entry's Exec runs [$value], not [$prefix/bin/tunewerk-desktop]"
  value=$(entry_value TryExec "$entry")
  [ "$value" = "$prefix/bin/tunewerk-desktop" ] || fail "the entry's TryExec is [$value], not [$prefix/bin/tunewerk-desktop]"
  sh -n "$top/bin/tunewerk-desktop" || fail "the launcher is no valid sh script ($prefix)"
  value=$(sed -n 's/^bindir=//p; s/^demo=//p' "$top/bin/tunewerk-desktop" | sh -c 'read -r b; read -r d; eval "printf %s\\\\n $b $d"' 2>&1)
  [ "$value" = "$prefix/bin
$prefix/share/tunewerk/demo" ] || fail "the launcher's paths are [$value] ($prefix)"
  for page in tunewerk.1 tunewerk-desktop.1; do
    LC_ALL=C MANWIDTH=2000 man -l --warnings "$top/share/man/man1/$page" >"$TMP/man-h.txt" 2>"$TMP/man.err" ||
      fail "man -l $page failed ($prefix): $(head -n 5 "$TMP/man.err")"
    [ -s "$TMP/man.err" ] && fail "man -l $page warned ($prefix): $(head -n 5 "$TMP/man.err")"
    grep -qF -- "$prefix/share/tunewerk/demo" "$TMP/man-h.txt" || fail "$page does not name $prefix/share/tunewerk/demo"
  done
}

i=0
for name in "${hostile[@]}"; do
  i=$((i + 1))
  # Installed for real, to be run: PREFIX alone.
  P=$TMP/hostile/$i/$name
  run_make install PREFIX="$P" >"$TMP/install-h.log" 2>&1 ||
    fail "make install PREFIX=[$P] failed: $(tail -n 20 "$TMP/install-h.log")"
  check_layout "$P" ""
  check_filled "$P" "$P"
  mkdir -p "$TMP/home-h$i"
  env -u TUNEWERK_DIR -u DISPLAY -u WAYLAND_DISPLAY HOME="$TMP/home-h$i" PATH=/usr/bin:/bin \
    ASAN_OPTIONS=detect_leaks=0 sh -c 'exec "$0" --headless --dump dump.txt' "$P/bin/tunewerk-desktop" \
    >/dev/null 2>"$TMP/launch.err"
  rc=$?
  [ "$rc" -eq 3 ] || fail "the launcher under [$P]: exit code $rc, not 3 ($(head -c 300 "$TMP/launch.err"))"
  cmp -s "$P/share/tunewerk/demo/TUNEWERK.CON" "$TMP/home-h$i/TUNEWERK/TUNEWERK.CON" ||
    fail "the launcher under [$P] did not copy the demo"
  [ -s "$TMP/home-h$i/TUNEWERK/dump.txt" ] || fail "the launcher under [$P] did not start the program"
  run_make uninstall PREFIX="$P" >"$TMP/uninstall-h.log" 2>&1 || fail "make uninstall PREFIX=[$P] failed"
  left=$(cd "$P" && find . ! -type d)
  [ -z "$left" ] || fail "make uninstall PREFIX=[$P] left: $left"
  # Staged: DESTDIR with the same characters, and the same as a prefix below /opt.
  D=$TMP/stage-h$i/$name
  run_make install DESTDIR="$D" PREFIX="/opt/$name" >"$TMP/install-h.log" 2>&1 ||
    fail "make install DESTDIR=[$D] failed: $(tail -n 20 "$TMP/install-h.log")"
  check_layout "$D/opt/$name" ""
  check_filled "$D/opt/$name" "/opt/$name"
  grep -rqF -- "$D" "$D/opt/$name/bin/tunewerk-desktop" "$D/opt/$name/share/man" "$D/opt/$name/share/applications" &&
    fail "DESTDIR [$D] leaked into an installed file"
  run_make uninstall DESTDIR="$D" PREFIX="/opt/$name" >"$TMP/uninstall-h.log" 2>&1 || fail "make uninstall DESTDIR=[$D] failed"
  left=$(cd "$D" && find . ! -type d)
  [ -z "$left" ] || fail "make uninstall DESTDIR=[$D] left: $left"
done
ran=$(ls -A "$RAN")
[ -z "$ran" ] || fail "a prefix or DESTDIR ran as a command: it made $ran"
note "hostile prefixes and DESTDIRs: ${#hostile[@]} of each installed, named and uninstalled as data, nothing ran"

# What no installed file can name is refused before anything is installed.
for bad in "relative/prefix" "$TMP/back\\slash"; do
  run_make install PREFIX="$bad" >"$TMP/install-bad.log" 2>&1 && fail "make install PREFIX=[$bad] succeeded"
  grep -qE 'absolute|backslash' "$TMP/install-bad.log" || fail "make install PREFIX=[$bad]: no reason given: $(tail -n 5 "$TMP/install-bad.log")"
done
[ -e "$TMP/back" ] || [ -e "$TMP/back\\slash" ] || [ -e "$SOURCE_DIR/relative" ] && fail "a refused prefix was made"
note "a relative prefix and one with a backslash: refused"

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

# The installed program finds its modules in lib/tunewerk: the PDF module.
(cd "$WORK" && ASAN_OPTIONS=detect_leaks=0 "$PREFIX_DIR/bin/tunewerk" --template ODETOJOY \
  --printer "$TMP/template.prn" >"$TMP/template.out" 2>&1) ||
  fail "the installed program's --template failed: $(head -c 400 "$TMP/template.out")"
head -c 5 "$WORK/ODETOJOY.pdf" 2>/dev/null | grep -q '^%PDF-' ||
  fail "the installed program wrote no PDF: $(head -c 400 "$TMP/template.out")"
note "installed program: the PDF module found in lib/tunewerk"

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

# A launcher whose program or demo is missing makes no folder: a later start
# that has them makes it from the demo.
for missing in bindir demo; do
  broken=$TMP/broken-$missing
  sed "s|^$missing='[^']*'|$missing='$TMP/nothing-here'|" "$LAUNCHER" >"$broken"
  chmod 755 "$broken"
  launch TUNEWERK_DIR="$TMP/first-$missing" HOME="$TMP/home" "$broken" --headless --dump dump.txt
  rc=$?
  [ "$rc" -eq 1 ] || fail "a launcher without its $missing: exit code $rc, not 1"
  [ -e "$TMP/first-$missing" ] && fail "a launcher without its $missing made the working folder"
  grep -q 'is missing: TUNEWERK is not installed whole; no working folder made' "$TMP/launch.err" ||
    fail "a launcher without its $missing did not say why: $(cat "$TMP/launch.err")"
  launch TUNEWERK_DIR="$TMP/first-$missing" HOME="$TMP/home" "$LAUNCHER" --headless --dump dump.txt
  cmp -s "$DEMO/TUNEWERK.CON" "$TMP/first-$missing/TUNEWERK.CON" ||
    fail "after a start without its $missing, the next start did not make the folder from the demo"
done
note "launcher: without the program or the demo no folder is made"

# A first start killed while it copies leaves its copy .tunewerk-new.PID and
# no working folder; the next start removes the copy and makes the folder.
mkdir -p "$TMP/slowbin" "$TMP/home2"
cat >"$TMP/slowbin/cp" <<EOF
#!/bin/sh
echo \$\$ >"$TMP/cp.pid"
exec sleep 300
EOF
chmod 755 "$TMP/slowbin/cp"
env -u TUNEWERK_DIR -u DISPLAY -u WAYLAND_DISPLAY HOME="$TMP/home2" PATH="$TMP/slowbin:$TMP/bin:/usr/bin:/bin" \
  "$LAUNCHER" --headless >/dev/null 2>&1 &
killed=$!
for _ in $(seq 100); do [ -s "$TMP/cp.pid" ] && break; sleep 0.1; done
[ -s "$TMP/cp.pid" ] || fail "killed start: the launcher never began its copy"
kill -KILL "$killed"
wait "$killed" 2>/dev/null
kill "$(cat "$TMP/cp.pid")"
[ -d "$TMP/home2/.tunewerk-new.$killed" ] || fail "killed start: no copy .tunewerk-new.$killed was left (test set-up)"
[ -e "$TMP/home2/TUNEWERK" ] && fail "killed start: a working folder was left"
launch HOME="$TMP/home2" "$LAUNCHER" --headless --dump dump.txt
rc=$?
[ "$rc" -eq 3 ] || fail "after a killed start: exit code $rc, not 3 ($(head -c 300 "$TMP/launch.err"))"
[ -e "$TMP/home2/.tunewerk-new.$killed" ] && fail "after a killed start: its copy is still there"
cmp -s "$DEMO/TUNEWERK.CON" "$TMP/home2/TUNEWERK/TUNEWERK.CON" || fail "after a killed start: no working folder made"
grep -q "removed .*\.tunewerk-new\.$killed" "$TMP/launch.err" || fail "after a killed start: nothing said about the copy removed"

# Beside a working folder that is there: the copies of ended processes go
# (with what is in them); that of a process that runs stays, and so do a
# name that holds no process number and a symbolic link.
dead_pid() {  # a process number that no process has
  local p
  while :; do
    p=$(sh -c 'echo $$')
    [ -e "/proc/$p" ] || { echo "$p"; return; }
  done
}
sleep 300 &
alive=$!
dead=$(dead_pid)
dead_link=$(dead_pid)
mkdir -p "$TMP/home/.tunewerk-new.$dead/sub" "$TMP/home/.tunewerk-new.$alive" "$TMP/home/.tunewerk-new.x$dead"
printf 'half' >"$TMP/home/.tunewerk-new.$dead/sub/TUNEWERK.CON"
mkdir "$TMP/linked"
printf 'keep' >"$TMP/linked/file"
ln -s "$TMP/linked" "$TMP/home/.tunewerk-new.$dead_link"
launch HOME="$TMP/home" "$LAUNCHER" --headless --dump dump.txt
rc=$?
kill "$alive"
[ "$rc" -eq 3 ] || fail "leftovers: exit code $rc, not 3 ($(head -c 300 "$TMP/launch.err"))"
[ -e "$TMP/home/.tunewerk-new.$dead" ] && fail "leftovers: the copy of the ended process $dead stayed"
[ -d "$TMP/home/.tunewerk-new.$alive" ] || fail "leftovers: the copy of the running process $alive was removed"
[ -d "$TMP/home/.tunewerk-new.x$dead" ] || fail "leftovers: a folder without a process number was removed"
[ -L "$TMP/home/.tunewerk-new.$dead_link" ] && [ "$(cat "$TMP/linked/file")" = keep ] ||
  fail "leftovers: a symbolic link or what it points to was removed"
[ "$(cat "$WORK/MYTUNE.exp")" = mine ] || fail "leftovers: the working folder changed"
note "launcher: the copy of a killed start removed at the next start, never that of a running one"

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

# --- The folders of GNUInstallDirs, as a Debian package sets them -------------
# A release build of its own, configured as dh configures a package: the
# modules in the multiarch folder, and here also the data and the manual
# pages in folders of their own, to show that each is honoured.
MA=$TMP/multiarch
cmake -S "$SOURCE_DIR" -B "$MA" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF -DCMAKE_INSTALL_PREFIX=/usr \
  -DCMAKE_INSTALL_LIBDIR=lib/x86_64-linux-gnu -DCMAKE_INSTALL_DATADIR=share/organ-data \
  -DCMAKE_INSTALL_MANDIR=share/organ-man >"$TMP/ma-configure.log" 2>&1 ||
  fail "configuring with CMAKE_INSTALL_LIBDIR failed: $(tail -n 20 "$TMP/ma-configure.log")"
[ -e "$MA/CTestTestfile.cmake" ] && fail "BUILD_TESTING=OFF still made the tests"
env -u MAKEFLAGS -u MFLAGS -u MAKELEVEL cmake --build "$MA" -j 4 >"$TMP/ma-build.log" 2>&1 ||
  fail "the build with CMAKE_INSTALL_LIBDIR failed: $(tail -n 20 "$TMP/ma-build.log")"
MS=$TMP/ma-stage
DESTDIR="$MS" cmake --install "$MA" >"$TMP/ma-install.log" 2>&1 ||
  fail "cmake --install of the multiarch build failed: $(tail -n 20 "$TMP/ma-install.log")"
for m in "$MA"/tunewerk-*.so; do
  [ -f "$MS/usr/lib/x86_64-linux-gnu/tunewerk/$(basename "$m")" ] ||
    fail "$(basename "$m") is not in usr/lib/x86_64-linux-gnu/tunewerk"
done
[ -e "$MS/usr/lib/tunewerk" ] && fail "the multiarch build still installed usr/lib/tunewerk"
[ -f "$MS/usr/share/organ-data/tunewerk/demo/TUNEWERK.CON" ] || fail "the demo is not in the DATADIR"
[ -f "$MS/usr/share/organ-data/metainfo/org.tunewerk.tunewerk.metainfo.xml" ] ||
  fail "the AppStream file is not in the DATADIR"
[ -f "$MS/usr/share/organ-man/man1/tunewerk.1" ] || fail "the manual page is not in the MANDIR"
LC_ALL=C MANWIDTH=200 man -l "$MS/usr/share/organ-man/man1/tunewerk.1" 2>/dev/null |
  grep -q '^ */usr/lib/x86_64-linux-gnu/tunewerk/$' ||
  fail "the manual page does not name the modules' folder"
grep -qx "demo='/usr/share/organ-data/tunewerk/demo'" "$MS/usr/bin/tunewerk-desktop" ||
  fail "the launcher does not name the demo in the DATADIR"
# The staged tree as installed: the program finds its modules and its data.
INSTALLED=$MS/usr/bin/tunewerk
"$INSTALLED" --new-folder "$TMP/ma-work" >"$TMP/ma.out" 2>&1 ||
  fail "the multiarch program's --new-folder failed: $(cat "$TMP/ma.out")"
cmp -s "$MS/usr/share/organ-data/tunewerk/demo/TUNEWERK.CON" "$TMP/ma-work/TUNEWERK.CON" ||
  fail "the multiarch program did not copy its installed demo"
(cd "$TMP/ma-work" && "$INSTALLED" --template ODETOJOY --printer "$TMP/ma.prn" >"$TMP/ma.out" 2>&1) ||
  fail "the multiarch program's --template failed: $(cat "$TMP/ma.out")"
head -c 5 "$TMP/ma-work/ODETOJOY.pdf" | grep -q '^%PDF-' ||
  fail "the multiarch program did not find its PDF module: $(cat "$TMP/ma.out")"
[ "$("$INSTALLED" --version | head -n 1)" = "tunewerk $VERSION" ] || fail "the multiarch program's version"
run_make uninstall BUILD="$MA" DESTDIR="$MS" PREFIX=/usr >"$TMP/ma-uninstall.log" 2>&1 ||
  fail "make uninstall of the multiarch build failed: $(tail -n 20 "$TMP/ma-uninstall.log")"
left=$(cd "$MS" && find . ! -type d)
[ -z "$left" ] || fail "make uninstall of the multiarch build left: $left"
note "GNUInstallDirs: modules in lib/x86_64-linux-gnu/tunewerk, data and manual pages where set, found by the program"
note "PASS"
