# Set-up commands of the README. Everything the build needs is installed first.
BUILD   ?= build
JOBS    ?= $(shell nproc)
TYPE    ?= Debug
FUZZ_SECONDS ?= 60
# Paths inside the checkout reach ccache relative to it, so every clone shares its cache.
export CCACHE_BASEDIR ?= $(CURDIR)

.PHONY: all deps configure build test run fuzz format clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	@# Always configure: folders that landed since the last run are picked up.
	@# Debug builds here mean -O0 without debug info: the quickest build on a small CI machine.
	@# For a debugger build use TYPE=RelWithDebInfo.
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DCMAKE_CXX_FLAGS_DEBUG=-O0 \
	      -DCMAKE_C_FLAGS_DEBUG=-O0 > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j $(JOBS)

run: build
	./$(BUILD)/bin/Zentilo

# libFuzzer targets, built with clang; each runs for a bounded time. By hand, not in CI.
fuzz: deps
	bash scripts/fuzz.sh $(FUZZ_SECONDS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) build-fuzz
