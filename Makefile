# The two set-up commands: `make run` and `make test` (see README.md).
BUILD ?= build
TEST_BUILD ?= build-test
JOBS ?= $(shell nproc)
ARGS ?=
SUDO := $(shell [ "$$(id -u)" -eq 0 ] || echo sudo)
DEPS := build-essential cmake pkg-config libsdl2-dev libgtest-dev libbenchmark-dev \
        console-setup-linux xvfb xdotool x11-utils imagemagick \
        libfluidsynth-dev libasound2-dev timgm6mb-soundfont

.PHONY: deps build run test bench

# Installs the Debian packages that are missing (nothing when all are there).
deps:
	@missing=$$(for p in $(DEPS); do dpkg -s $$p >/dev/null 2>&1 || echo $$p; done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing:" $$missing; \
	  $(SUDO) apt-get update && DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y $$missing; \
	fi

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
