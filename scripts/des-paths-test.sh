#!/usr/bin/env bash
# Runs the command line's tests once per path of the DES engine that this processor has
# (QUORVEL_DES_PATH=portable, sse2, avx2, avx512), on a build of PRESET (default release) that
# `make test PRESET=...` has made. A path the processor lacks is skipped, and said so.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1:-release}
cli=build/$preset/cli/quorvel-cli
[ -x "$cli" ] || { echo "des-paths-test: $cli missing: run make test PRESET=$preset first" >&2; exit 1; }
for path in portable sse2 avx2 avx512; do
  if ! QUORVEL_DES_PATH=$path "$cli" encrypt --bytes --key-env HOME - < /dev/null > /dev/null 2>&1; then
    echo "== $path: not on this processor, skipped"
    continue
  fi
  echo "== $path"
  QUORVEL_DES_PATH=$path ctest --preset "$preset" -R '^Cli\.' -E 'ShellCompletions'  # no cipher there
done
