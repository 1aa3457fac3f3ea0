# The two set-up commands: `make run` and `make test` (see README.md).
BUILD ?= build
TEST_BUILD ?= build-test
JOBS ?= $(shell nproc)
ARGS ?=
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
DEPS := build-essential cmake pkg-config libsdl2-dev libgtest-dev libbenchmark-dev \
        libx11-dev console-setup-linux xvfb xdotool x11-utils imagemagick python3 \
        libcairo2-dev poppler-utils libfluidsynth-dev libasound2-dev timgm6mb-soundfont \
        libinih-dev

# The fuzz harnesses (fuzz/) are built apart with clang; make test never runs them.
FUZZ_BUILD ?= build-fuzz
FUZZ_DEPS := clang
FUZZERS := $(patsubst fuzz/%_fuzz.cpp,%,$(wildcard fuzz/*_fuzz.cpp))
SECONDS ?=
RUNS ?=

.PHONY: deps fuzz-deps build run test bench fuzz

# Installs the Debian packages that are missing (nothing when all are there).
deps:
	@missing=$$(for p in $(DEPS); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

fuzz-deps:
	@$(MAKE) --no-print-directory deps DEPS="$(DEPS) $(FUZZ_DEPS)"

build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=Release -DTUNEWERK_TESTS=OFF
	cmake --build $(BUILD) -j $(JOBS)

# Starts TUNEWERK in a copy of the demo working folder (made once, then kept,
# so that the tunes you write there stay).
run: build
	@[ -d demo-run ] || cp -r examples/demo demo-run
	cd demo-run && ../$(BUILD)/tunewerk $(ARGS)

test: deps
	cmake -S . -B $(TEST_BUILD) -DCMAKE_BUILD_TYPE=Debug -DTUNEWERK_SANITIZE=ON
	cmake --build $(TEST_BUILD) -j $(JOBS)
	cd $(TEST_BUILD) && ctest --output-on-failure -j $(JOBS)

bench: deps
	cmake -S . -B $(BUILD)-bench -DCMAKE_BUILD_TYPE=Release
	cmake --build $(BUILD)-bench -j $(JOBS) --target benchmarks tunewerk
	$(BUILD)-bench/benchmarks
	bench/window_idle_cpu.sh $(BUILD)-bench/tunewerk .

# --- Installation -------------------------------------------------------------
# make install [PREFIX=/usr/local] [DESTDIR=]: builds the release build as
# `make build` does, then lays out the program, the modules it loads at run
# time, its documents, the demo working folder, the manual page, the desktop
# entry with its icon and the launcher that entry runs. `make uninstall` takes
# away exactly those files. NO_BUILD=1 installs what BUILD already holds.
DEPS += man-db groff-base desktop-file-utils
PREFIX ?= /usr/local
DESTDIR ?=
NO_BUILD ?=
bindir := $(PREFIX)/bin
pkglibdir := $(PREFIX)/lib/tunewerk
pkgdatadir := $(PREFIX)/share/tunewerk
man1dir := $(PREFIX)/share/man/man1
applicationsdir := $(PREFIX)/share/applications
iconsdir := $(PREFIX)/share/icons/hicolor/scalable/apps
INSTALL_DOCS := docs/TUNEWERK.doc docs/MIDICONV.DOC docs/headless.md
# Relative paths of the demo folder's files and folders, deepest folder last.
DEMO_FILES = $(shell cd examples/demo && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
DEMO_DIRS = $(shell cd examples/demo && find . -mindepth 1 -type d | sed 's|^\./||' | LC_ALL=C sort)
# The organ scale folders (examples/organs/NAME), for tunewerk --new-folder --scale.
ORGAN_FILES = $(shell cd examples && find organs -type f | LC_ALL=C sort)
ORGAN_DIRS = $(shell cd examples && find organs -type d | LC_ALL=C sort)

.PHONY: install uninstall

install: $(if $(NO_BUILD),,build)
	@case '$(PREFIX)' in /*) ;; *) echo "make install: PREFIX must be an absolute path" >&2; exit 1;; esac
	@[ -x '$(BUILD)/tunewerk' ] || { echo "make install: $(BUILD)/tunewerk is not built" >&2; exit 1; }
	install -d '$(DESTDIR)$(bindir)' '$(DESTDIR)$(pkglibdir)' '$(DESTDIR)$(pkgdatadir)/demo' \
	  '$(DESTDIR)$(man1dir)' '$(DESTDIR)$(applicationsdir)' '$(DESTDIR)$(iconsdir)'
	install -m 755 '$(BUILD)/tunewerk' '$(DESTDIR)$(bindir)/tunewerk'
	sed -e "s|@bindir@|$(bindir)|g" -e "s|@pkgdatadir@|$(pkgdatadir)|g" data/tunewerk-desktop \
	  >'$(DESTDIR)$(bindir)/tunewerk-desktop'
	chmod 755 '$(DESTDIR)$(bindir)/tunewerk-desktop'
	@for m in '$(BUILD)'/tunewerk-*.so; do \
	  [ -e "$$m" ] || continue; \
	  echo install -m 644 "$$m" '$(DESTDIR)$(pkglibdir)/'; \
	  install -m 644 "$$m" '$(DESTDIR)$(pkglibdir)/' || exit 1; \
	done
	install -m 644 $(INSTALL_DOCS) '$(DESTDIR)$(pkgdatadir)/'
	@for d in $(DEMO_DIRS); do install -d "$(DESTDIR)$(pkgdatadir)/demo/$$d" || exit 1; done
	@for f in $(DEMO_FILES); do \
	  install -m 644 "examples/demo/$$f" "$(DESTDIR)$(pkgdatadir)/demo/$$f" || exit 1; \
	done
	@echo "installed the demo working folder in $(DESTDIR)$(pkgdatadir)/demo"
	@for d in $(ORGAN_DIRS); do install -d "$(DESTDIR)$(pkgdatadir)/$$d" || exit 1; done
	@for f in $(ORGAN_FILES); do \
	  install -m 644 "examples/$$f" "$(DESTDIR)$(pkgdatadir)/$$f" || exit 1; \
	done
	@echo "installed the organ scale folders in $(DESTDIR)$(pkgdatadir)/organs"
	sed -e "s|^\.ds Pf .*|.ds Pf $(PREFIX)|" docs/tunewerk.1 >'$(DESTDIR)$(man1dir)/tunewerk.1'
	chmod 644 '$(DESTDIR)$(man1dir)/tunewerk.1'
	sed -e "s|^Exec=tunewerk-desktop|Exec=$(bindir)/tunewerk-desktop|" \
	  -e "s|^TryExec=tunewerk-desktop|TryExec=$(bindir)/tunewerk-desktop|" data/tunewerk.desktop \
	  >'$(DESTDIR)$(applicationsdir)/tunewerk.desktop'
	chmod 644 '$(DESTDIR)$(applicationsdir)/tunewerk.desktop'
	install -m 644 data/tunewerk.svg '$(DESTDIR)$(iconsdir)/tunewerk.svg'

uninstall:
	rm -f '$(DESTDIR)$(bindir)/tunewerk' '$(DESTDIR)$(bindir)/tunewerk-desktop'
	rm -f '$(DESTDIR)$(pkglibdir)'/tunewerk-*.so
	-rmdir '$(DESTDIR)$(pkglibdir)'
	rm -f $(addprefix '$(DESTDIR)$(pkgdatadir)/,$(addsuffix ',$(notdir $(INSTALL_DOCS))))
	@for f in $(DEMO_FILES); do rm -f "$(DESTDIR)$(pkgdatadir)/demo/$$f"; done
	@for d in $$(printf '%s\n' $(DEMO_DIRS) | LC_ALL=C sort -r); do \
	  rmdir "$(DESTDIR)$(pkgdatadir)/demo/$$d" 2>/dev/null; done; true
	@for f in $(ORGAN_FILES); do rm -f "$(DESTDIR)$(pkgdatadir)/$$f"; done
	@for d in $$(printf '%s\n' $(ORGAN_DIRS) | LC_ALL=C sort -r); do \
	  rmdir "$(DESTDIR)$(pkgdatadir)/$$d" 2>/dev/null; done; true
	-rmdir '$(DESTDIR)$(pkgdatadir)/demo' '$(DESTDIR)$(pkgdatadir)'
	rm -f '$(DESTDIR)$(man1dir)/tunewerk.1' '$(DESTDIR)$(applicationsdir)/tunewerk.desktop' \
	  '$(DESTDIR)$(iconsdir)/tunewerk.svg'

# Builds every harness; with SECONDS=N also runs each for N seconds (or until
# RUNS=M executions, when given), one after another, and prints its
# executions and crashes. New inputs go to the build
# folder's corpus; the seeds in fuzz/corpus are only read. Crash inputs are
# kept in $(FUZZ_BUILD)/crashes/NAME/.
fuzz: fuzz-deps
	cmake -S fuzz -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	@if [ -n "$(SECONDS)" ]; then \
	  failed=0; \
	  for f in $(FUZZERS); do \
	    mkdir -p $(FUZZ_BUILD)/corpus/$$f $(FUZZ_BUILD)/crashes/$$f; \
	    nice $(FUZZ_BUILD)/fuzz_$$f -max_total_time=$(SECONDS) $(if $(RUNS),-runs=$(RUNS)) \
	      -print_final_stats=1 -timeout=10 \
	      -rss_limit_mb=4096 -artifact_prefix=$(FUZZ_BUILD)/crashes/$$f/ \
	      $(FUZZ_BUILD)/corpus/$$f fuzz/corpus/$$f > $(FUZZ_BUILD)/$$f.log 2>&1; \
	    runs=$$(sed -n 's/^stat::number_of_executed_units: *//p' $(FUZZ_BUILD)/$$f.log | tail -1); \
	    crashes=$$(ls $(FUZZ_BUILD)/crashes/$$f | wc -l); \
	    echo "$$f: $${runs:-0} executions, $$crashes crashes (log: $(FUZZ_BUILD)/$$f.log)"; \
	    [ "$$crashes" -eq 0 ] || failed=1; \
	  done; \
	  exit $$failed; \
	fi
