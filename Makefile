# The two set-up commands: `make run` and `make test` (see README.md).
BUILD ?= build
TEST_BUILD ?= build-test
JOBS ?= $(shell nproc)
ARGS ?=
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
DEPS := build-essential cmake pkg-config libsdl2-dev libgtest-dev libbenchmark-dev \
        console-setup-linux xvfb xdotool x11-utils imagemagick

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
