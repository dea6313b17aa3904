# Thin wrapper over CMake presets: `make run` and `make test` install what is missing, configure
# once, build, then run or test. Override PRESET=asan to use the sanitizer build; `bench`,
# `package` and `lint` always use the release build.
PRESET ?= release
BUILD_DIR = build/$(PRESET)
CACHE = $(BUILD_DIR)/CMakeCache.txt

.PHONY: all run-deps deps build run test windows-test bench fuzz package format format-check lint clean

all: build

# What building and running the programs needs; `deps` adds the test tools (GoogleTest, OpenSSL,
# valgrind, the shells, lintian...), which everything but `run` builds or runs.
run-deps:
	@scripts/install-deps.sh
deps:
	@scripts/install-deps.sh --with-tests

# Everything the preset builds. A build folder that `make run` configured without the tests is
# configured afresh from the preset.
build: deps
	@grep -qs '^QUORVEL_BUILD_TESTS:BOOL=ON' $(CACHE) || cmake --preset $(PRESET) --fresh
	cmake --build --preset $(PRESET)

# The window alone: configured without tests and benchmarks where nothing is configured yet.
run: run-deps
	@[ -f $(CACHE) ] || cmake --preset $(PRESET) -DQUORVEL_BUILD_TESTS=OFF -DQUORVEL_BUILD_BENCH=OFF
	cmake --build --preset $(PRESET) --target quorvel
	@scripts/run.sh $(BUILD_DIR)

test: build
	ctest --preset $(PRESET)

# The code pages and the cipher built for Windows, their tests run under Wine (the windows preset).
windows-test:
	scripts/windows-tests.sh

bench: override PRESET = release
bench: build
	$(BUILD_DIR)/bench/cipher_bench
	$(BUILD_DIR)/bench/hex_bench
	$(BUILD_DIR)/bench/codepage_bench
	$(BUILD_DIR)/bench/form_bench
	$(BUILD_DIR)/bench/window_bench

# The Debian package quorvel_<version>_<arch>.deb, from the release build, in build/release.
package: override PRESET = release
package: build
	cmake --build --preset $(PRESET) --target package

# Each fuzz target for FUZZ_SECONDS, on a copy of its seeds in build/fuzz.
FUZZ_SECONDS ?= 60
fuzz:
	@scripts/install-deps.sh --with-fuzz
	scripts/fuzz.sh $(FUZZ_SECONDS)

# Every C++ file in the repository, formatted by its .clang-format; tables laid out as the standard
# prints them sit between "clang-format off" and "on" and keep their rows.
format:
	git ls-files '*.cpp' '*.h' | xargs clang-format -i

# The formatting check alone (CI runs it within lint).
format-check:
	scripts/lint.sh format

# CI's static checks: formatting, shellcheck over the scripts, clang-tidy over the release build's
# sources (scripts/lint.sh).
lint: override PRESET = release
lint: build
	LINT_BUILD_DIR=$(BUILD_DIR) scripts/lint.sh

clean:
	rm -rf build
