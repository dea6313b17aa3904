# Thin wrapper over CMake presets: `make run` and `make test` install what is missing, configure
# once, build, then run or test. Override PRESET=asan to use the sanitizer build.
PRESET ?= release
BUILD_DIR := build/$(PRESET)

.PHONY: all deps build run test windows-test bench fuzz package format clean

all: build

deps:
	@scripts/install-deps.sh

$(BUILD_DIR)/CMakeCache.txt: | deps
	cmake --preset $(PRESET)

build: deps $(BUILD_DIR)/CMakeCache.txt
	cmake --build --preset $(PRESET)

run: build
	@scripts/run.sh $(BUILD_DIR)

test: build
	ctest --preset $(PRESET)

# The code pages and the cipher built for Windows, their tests run under Wine (the windows preset).
windows-test:
	scripts/windows-tests.sh

bench: PRESET = release
bench: build
	$(BUILD_DIR)/bench/cipher_bench
	$(BUILD_DIR)/bench/hex_bench
	$(BUILD_DIR)/bench/codepage_bench
	$(BUILD_DIR)/bench/window_bench

# The Debian package quorvel_<version>_<arch>.deb, from the release build, in build/release.
package: PRESET = release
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

clean:
	rm -rf build
