# SPDX-License-Identifier: GPL-2.0-or-later
# The two set-up commands: `make run` and `make test` (see README.md); plain
# `make` builds the release build.
.DEFAULT_GOAL := build
BUILD ?= build
TEST_BUILD ?= build-test
JOBS ?= $(shell nproc)
ARGS ?=
# What building the program needs (make build, make install), what the virtual
# organ of make run plays with, and what only the tests and benchmarks need
# (make test installs the build's packages and these).
BUILD_DEPS := build-essential cmake pkg-config libsdl2-dev libx11-dev console-setup-linux \
              libcairo2-dev libfluidsynth-dev libsndfile1-dev libasound2-dev libinih-dev \
              libdxflib-dev zlib1g-dev libxml2-dev
RUN_DEPS := timgm6mb-soundfont
TEST_DEPS := libgtest-dev libbenchmark-dev xvfb xdotool x11-utils imagemagick python3 \
             poppler-utils man-db groff-base desktop-file-utils timgm6mb-soundfont python3-ezdxf \
             appstream mandoc
# midicsv: the benchmark of --convert runs it beside the program.
BENCH_DEPS := midicsv

# The fuzz harnesses (fuzz/) are built apart with clang; make test never runs them.
FUZZ_BUILD ?= build-fuzz
FUZZ_DEPS := clang
FUZZERS := $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp))
SECONDS ?=
RUNS ?=

.PHONY: deps run-deps test-deps bench-deps fuzz-deps build run test bench fuzz

# Installs those of the Debian packages $(1) that are missing (nothing when
# all are there). A package counts as there only when dpkg has it installed
# ("ii"): one removed but not purged is missing. Root installs them itself,
# another user through sudo; without sudo the message names the command for
# root to run.
define install_missing
	@missing=$$(for p in $(1); do \
	  [ "$$(dpkg-query -W -f='$${db:Status-Abbrev}' $$p 2>/dev/null)" = "ii " ] || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  missing=$$(echo $$missing); \
	  if [ "$$(id -u)" -eq 0 ]; then sudo=; \
	  elif command -v sudo >/dev/null 2>&1; then sudo=sudo; \
	  else \
	    echo "make $@: these Debian packages are missing: $$missing" >&2; \
	    echo "make $@: sudo is not installed, so install them as root with:" >&2; \
	    echo "  apt-get update && apt-get install -y $$missing" >&2; \
	    echo "make $@: (for example: su -c 'apt-get update && apt-get install -y $$missing')," >&2; \
	    echo "make $@: then run $(strip make $(MAKECMDGOALS)) again" >&2; \
	    exit 1; \
	  fi; \
	  echo "Installing: $$missing"; \
	  $$sudo apt-get update && DEBIAN_FRONTEND=noninteractive $$sudo apt-get install -y $$missing; \
	fi
endef

deps:
	$(call install_missing,$(BUILD_DEPS))
run-deps:
	$(call install_missing,$(BUILD_DEPS) $(RUN_DEPS))
test-deps:
	$(call install_missing,$(BUILD_DEPS) $(TEST_DEPS))
bench-deps:
	$(call install_missing,$(BUILD_DEPS) $(TEST_DEPS) $(BENCH_DEPS))
fuzz-deps:
	$(call install_missing,$(BUILD_DEPS) $(FUZZ_DEPS))

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

# Starts TUNEWERK in a copy of the demo working folder (made once, then kept,
# so that the tunes you write there stay). The window needs a display; a run
# without one says how to start headless, unless ARGS already runs without
# a window (--headless, a script, a batch command, --help, --version).
WINDOWLESS := --headless --script --help --version --compress --play --render --convert \
  --template --import --export-midi --export-book --export-scale --cut --check --repair \
  --info --new-folder
run: export TUNEWERK_ARGS := $(value ARGS)
run: run-deps build
	@if [ -z "$$DISPLAY" ] && [ -z "$$WAYLAND_DISPLAY" ]; then \
	  windowless=; \
	  for a in $$TUNEWERK_ARGS; do \
	    for w in $(WINDOWLESS); do case "$$a" in "$$w" | "$$w"=*) windowless=1;; esac; done; \
	  done; \
	  if [ -z "$$windowless" ]; then \
	    echo "make run: there is no display for the window (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2; \
	    echo "make run: start it in a desktop session, or headless, for example:" >&2; \
	    echo "  make run ARGS='--headless --script FILE --dump dump.txt'" >&2; \
	    echo "make run: (tunewerk --help lists the commands that never open a window)" >&2; \
	    exit 1; \
	  fi; \
	fi
	@[ -d demo-run ] || cp -r examples/demo demo-run
	cd demo-run && ../$(BUILD)/tunewerk $(ARGS)

test: test-deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTUNEWERK_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: bench-deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)-bench -j $(JOBS) --target benchmarks tunewerk
	$(BUILD)-bench/benchmarks
	bench/window_idle_cpu.sh $(BUILD)-bench/tunewerk .

# --- Installation -------------------------------------------------------------
# make install [PREFIX=/usr/local] [DESTDIR=]: builds the release build as
# `make build` does, then installs it with `cmake --install` (the layout is
# CMake's, in cmake/install.cmake, in the GNUInstallDirs folders the build
# was configured with): the program, the modules it loads at run time, the
# notes on scripted runs, the demo working folder (with the manuals) and the
# organ scale folders, the manual pages, the desktop entry with its icon and
# the launcher that entry runs, and the AppStream file. `make uninstall` takes
# away exactly those files. NO_BUILD=1 installs what BUILD already holds.
PREFIX ?= /usr/local
DESTDIR ?=
NO_BUILD ?=

.PHONY: install uninstall

# The paths reach the recipes' shell as environment variables, never as text
# of a command, so that a quote, a backtick, a $ or a blank in them is data.
install uninstall: export TUNEWERK_PREFIX := $(value PREFIX)
install uninstall: export TUNEWERK_DESTDIR := $(value DESTDIR)
install uninstall: export TUNEWERK_BUILD := $(value BUILD)
check_prefix = case "$$TUNEWERK_PREFIX" in /*) ;; \
  *) echo "make $@: PREFIX must be an absolute path" >&2; exit 1;; esac

install: $(if $(NO_BUILD),,build)
	@$(check_prefix)
	@[ -x "$$TUNEWERK_BUILD/tunewerk" ] || \
	  { echo "make install: $$TUNEWERK_BUILD/tunewerk is not built" >&2; exit 1; }
	DESTDIR="$$TUNEWERK_DESTDIR" cmake --install "$$TUNEWERK_BUILD" --prefix "$$TUNEWERK_PREFIX"

# The folders are those of the build's configuration (CMakeCache.txt), below
# the prefix unless they were given as absolute paths.
uninstall:
	@$(check_prefix)
	@root=$$TUNEWERK_DESTDIR$$TUNEWERK_PREFIX; root=$${root%/}; \
	folder() { \
	  d=$$(sed -n "s|^CMAKE_INSTALL_$$1:PATH=||p" "$$TUNEWERK_BUILD/CMakeCache.txt" 2>/dev/null); \
	  case $${d:-$$2} in /*) echo "$$TUNEWERK_DESTDIR$${d:-$$2}";; *) echo "$$root/$${d:-$$2}";; esac; }; \
	bin=$$(folder BINDIR bin); lib=$$(folder LIBDIR lib); share=$$(folder DATADIR share); \
	man=$$(folder MANDIR share/man); data=$$share/tunewerk; \
	echo "removing the installed files from $$root"; \
	for f in "$$bin/tunewerk" "$$bin/tunewerk-desktop" "$$man/man1/tunewerk.1" \
	  "$$man/man1/tunewerk-desktop.1" "$$share/applications/tunewerk.desktop" \
	  "$$share/icons/hicolor/scalable/apps/tunewerk.svg" \
	  "$$share/metainfo/org.tunewerk.tunewerk.metainfo.xml" "$$data/headless.md"; do \
	  rm -f -- "$$f" || exit 1; done; \
	rm -f -- "$$lib"/tunewerk/tunewerk-*.so; \
	rmdir -- "$$lib/tunewerk" 2>/dev/null; \
	(cd examples/demo && find . -type f) | while IFS= read -r f; do \
	  rm -f -- "$$data/demo/$$f" || exit 1; done || exit 1; \
	(cd examples/demo && find . -mindepth 1 -type d) | LC_ALL=C sort -r | while IFS= read -r d; do \
	  rmdir -- "$$data/demo/$$d" 2>/dev/null; done; \
	(cd examples && find organs -type f) | while IFS= read -r f; do \
	  rm -f -- "$$data/$$f" || exit 1; done || exit 1; \
	(cd examples && find organs -type d) | LC_ALL=C sort -r | while IFS= read -r d; do \
	  rmdir -- "$$data/$$d" 2>/dev/null; done; \
	rmdir -- "$$data/demo" "$$data" 2>/dev/null; true

# Builds every harness and runs each one after another: over its seeds in
# fuzz/corpus/NAME only, or with SECONDS=N fuzzing for N seconds (or until
# RUNS=M executions, when given), and prints its executions and crashes.
# The recipe fails when a harness has no seeds, cannot run, runs no input,
# or finds a crash (or a timeout, a leak, an input that takes too much
# memory). New inputs go to the build folder's corpus; the seeds are only
# read (fuzz/make_seeds.py writes those it can make). Crash inputs are kept in
# $(FUZZ_BUILD)/crashes/NAME/.
fuzz: fuzz-deps
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@failed=0; \
	for f in $(FUZZERS); do \
	  log=$(FUZZ_BUILD)/$$f.log; \
	  if [ -z "$$(ls -A fuzz/corpus/$$f 2>/dev/null)" ]; then \
	    echo "$$f: FAILED: no seeds in fuzz/corpus/$$f"; failed=1; continue; \
	  fi; \
	  mkdir -p $(FUZZ_BUILD)/corpus/$$f $(FUZZ_BUILD)/crashes/$$f; \
	  if [ -n "$(SECONDS)" ]; then \
	    how="-max_total_time=$(SECONDS) $(if $(RUNS),-runs=$(RUNS))"; \
	    dirs="$(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f"; \
	  else \
	    how="-runs=0"; dirs="fuzz/corpus/$$f"; \
	  fi; \
	  nice $(FUZZ_BUILD)/fuzz_$$f $$how -print_final_stats=1 -timeout=10 \
	    -rss_limit_mb=4096 -artifact_prefix=$(FUZZ_BUILD)/crashes/$$f/ $$dirs > $$log 2>&1; \
	  status=$$?; \
	  runs=$$(sed -n 's/^stat::number_of_executed_units: *//p' $$log | tail -1); \
	  crashes=$$(grep -c "Test unit written to" $$log); \
	  echo "$$f: $${runs:-0} executions, $$crashes crashes (log: $$log)"; \
	  if [ $$status -ne 0 ] || [ "$${runs:-0}" -eq 0 ]; then \
	    echo "$$f: FAILED: exit status $$status"; \
	    grep -m 3 -E "^(==[0-9]+==)?ERROR|^SUMMARY|^fuzz: |Test unit written to" $$log; \
	    failed=1; \
	  fi; \
	done; \
	exit $$failed
