# Set-up commands of the README. Everything the build needs is installed first.
BUILD   ?= build
# The optimised program a user gets (make run) and the benchmarks (make bench) share one folder.
RELEASE ?= build-rel
# The whole suite under AddressSanitizer and UndefinedBehaviorSanitizer has a folder of its own.
ASAN    ?= build-asan
JOBS    ?= $(shell nproc)
TYPE    ?= Debug
FUZZ_SECONDS ?= 60
# Extra cmake options of the test build (CI passes -DZENTILO_WERROR=ON).
CMAKE_ARGS ?=
# Paths inside the checkout reach ccache relative to it, so every clone shares its cache.
export CCACHE_BASEDIR ?= $(CURDIR)
# The suite runs as the program's users do: a Spanish locale and Madrid's clock.
TEST_ENV = LANG=es_ES.UTF-8 LC_ALL=es_ES.UTF-8 TZ=Europe/Madrid
CRASH_RUNS ?= 200
CRASH_MODULE_RUNS ?= 30

.PHONY: all deps configure build test test-asan configure-release release run bench crash-test fuzz format clean

all: build

deps:
	bash scripts/install-deps.sh

configure: deps
	@# Always configure: folders that landed since the last run are picked up.
	@# Debug builds are -O0 with debug info, so a crash in a test can be read in a debugger.
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(TYPE) -DCMAKE_CXX_FLAGS_DEBUG="-O0 -g" \
	      -DCMAKE_C_FLAGS_DEBUG="-O0 -g" $(CMAKE_ARGS) > /dev/null

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && $(TEST_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 300 -j $(JOBS)

# Every test built with ASan and UBSan; any finding fails the test that made it. The leak
# check does not follow dynamic TLS: this compiler's sanitizer misreads glibc's table of it
# once a Spanish locale has loaded its modules, and its tracer crashes at exit.
test-asan: deps
	cmake -S . -B $(ASAN) -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" \
	      -DCMAKE_C_FLAGS_DEBUG="-O1 -g" -DZENTILO_ASAN=ON $(CMAKE_ARGS) > /dev/null
	cmake --build $(ASAN) -j $(JOBS)
	cd $(ASAN) && $(TEST_ENV) QT_QPA_PLATFORM=offscreen \
	  ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:halt_on_error=1:strict_init_order=1:detect_stack_use_after_return=1:intercept_tls_get_addr=0 \
	  LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	  ctest --output-on-failure --timeout 900 -j $(JOBS)

# -O2 with debug info and assertions off, as a release is built; no tests in this folder.
configure-release: deps
	cmake -S . -B $(RELEASE) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	      -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" \
	      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g -DNDEBUG" -DZENTILO_TESTS=OFF -DZENTILO_BENCH=ON \
	      > /dev/null

release: configure-release
	cmake --build $(RELEASE) -j $(JOBS)

run: release
	./$(RELEASE)/bin/Zentilo

# Every bench_* of the optimised build in one run, then docs/performance.md from their rows.
bench: release
	cmake --build $(RELEASE) -j $(JOBS) --target benchmarks
	bash bench/medir.sh $(RELEASE) docs/performance.md

# The real program under Xvfb, typed into and killed CRASH_RUNS times (long: by hand); then
# each module's store killed during its saves CRASH_MODULE_RUNS times.
crash-test: release
	bash bench/choque.sh $(RELEASE)/bin $(CRASH_RUNS)
	bash bench/choque-modulos.sh $(RELEASE) $(CRASH_MODULE_RUNS)

# libFuzzer targets, built with clang; each runs for a bounded time. By hand, not in CI.
fuzz: deps
	JOBS=$(JOBS) bash scripts/fuzz.sh $(FUZZ_SECONDS)

format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(RELEASE) $(ASAN) build-fuzz
