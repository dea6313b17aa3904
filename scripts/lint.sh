#!/usr/bin/env bash
# The static checks that CI runs, each clean or failing: the C++ files' formatting (.clang-format),
# the shell scripts through ShellCheck, and clang-tidy (.clang-tidy) over the project's sources, tests
# and benchmarks with the compile commands of a configured and built release build, and over the fuzz
# targets with those of the fuzz preset (configured here when it isn't: clang-tidy reads, builds nothing).
# Usage: scripts/lint.sh [format|shell|tidy]...   (all three when none is named)
#        LINT_BUILD_DIR=build/release (default), LINT_JOBS=2 (clang-tidy processes at once)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --with-lint --with-fuzz
build=${LINT_BUILD_DIR:-build/release}
checks=("$@")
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
      run-clang-tidy -quiet -j "${LINT_JOBS:-2}" -p build/fuzz "^$PWD/fuzz/" ;;
    *) echo "lint: unknown check $check (format, shell or tidy)" >&2; exit 2 ;;
  esac
done
