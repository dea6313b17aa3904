#!/usr/bin/env bash
# The static checks that CI runs, each clean or failing: the C++ files' formatting (.clang-format),
# the shell scripts through ShellCheck, and clang-tidy (.clang-tidy) over the project's sources with
# the compile commands of a configured and built release build.
# Usage: scripts/lint.sh [format|shell|tidy]...   (all three when none is named)
#        LINT_BUILD_DIR=build/release (default), LINT_JOBS=2 (clang-tidy processes at once)
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --with-lint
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
      shellcheck scripts/*.sh bench/*.sh tests/cli/*.sh tests/system/*.sh .ci/run ;;
    tidy)
      echo "== clang-tidy"
      [ -f "$build/compile_commands.json" ] || { echo "lint: build $build first (make)" >&2; exit 1; }
      # The sources of the five folders, not the tests nor the files generated in the build.
      run-clang-tidy -quiet -j "${LINT_JOBS:-2}" -p "$build" "^$PWD/(app|cipher|cli|codepage|form)/" ;;
    *) echo "lint: unknown check $check (format, shell or tidy)" >&2; exit 2 ;;
  esac
done
