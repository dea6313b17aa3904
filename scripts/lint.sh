#!/usr/bin/env bash
# The static checks that CI runs, each clean or failing: the C++ files' formatting (.clang-format),
# the shell scripts through ShellCheck, and clang-tidy (.clang-tidy) over the project's sources, tests
# and benchmarks with the compile commands of a configured and built release build, and over the fuzz
# targets with those of the fuzz preset (configured here when it isn't: clang-tidy reads, builds nothing),
# and over the Windows window with those of the windows preset.
# Usage: scripts/lint.sh [format|shell|tidy]...   (all three when none is named)
#        LINT_BUILD_DIR=build/release (default), LINT_JOBS=2 (clang-tidy processes at once)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --with-lint --with-fuzz
build=${LINT_BUILD_DIR:-build/release}
checks=("$@")

# The Windows window's sources, with the windows preset's compile commands (configured here when
# they aren't), where mingw-w64 is installed (scripts/install-deps.sh --with-windows). Clang reads
# mingw-w64's C headers for the target, but finds no C++ library in GCC's "12-posix" folder: its
# headers are named.
windows_tidy() {
  if ! command -v x86_64-w64-mingw32-g++-posix > /dev/null; then
    echo "lint: no mingw-w64 (install-deps.sh --with-windows): win32/ not checked" >&2
    return
  fi
  [ -f build/windows/compile_commands.json ] || cmake --preset windows > /dev/null
  local cxx
  cxx=$(dirname "$(x86_64-w64-mingw32-g++-posix -print-libgcc-file-name)")/include/c++
  run-clang-tidy -quiet -j "${LINT_JOBS:-2}" -p build/windows -extra-arg=--target=x86_64-w64-mingw32 \
    -extra-arg=-isystem"$cxx" -extra-arg=-isystem"$cxx/x86_64-w64-mingw32" -extra-arg=-isystem"$cxx/backward" \
    "^$PWD/(win32|tests/system)/.*\.cpp$"
}
[ ${#checks[@]} -gt 0 ] || checks=(format shell tidy)

for check in "${checks[@]}"; do
  case "$check" in
    format)
      echo "== clang-format"
      git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror ;;
    shell)
      echo "== shellcheck"
      shellcheck -x scripts/*.sh bench/*.sh tests/cli/*.sh tests/system/*.sh .ci/run ;;
    tidy)
      echo "== clang-tidy"
      [ -f "$build/compile_commands.json" ] || { echo "lint: build $build first (make)" >&2; exit 1; }
      # Every C++ file of the tree but the generated ones in the build.
      run-clang-tidy -quiet -j "${LINT_JOBS:-2}" -p "$build" "^$PWD/(app|cipher|cli|codepage|form|tests|bench)/"
      [ -f build/fuzz/CMakeCache.txt ] || cmake --preset fuzz > /dev/null
      run-clang-tidy -quiet -j "${LINT_JOBS:-2}" -p build/fuzz "^$PWD/fuzz/"
      windows_tidy ;;
    *) echo "lint: unknown check $check (format, shell or tidy)" >&2; exit 2 ;;
  esac
done
