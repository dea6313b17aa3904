#!/usr/bin/env bash
# Builds the fuzz preset, then runs each fuzz target for SECONDS (default 60), one after another.
# Each target works on a copy of its seeds in build/fuzz/corpus/, so the committed seeds stay as
# they are while the copy grows from run to run. Crashing inputs land in build/fuzz/artifacts/.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-60}"
if ! [[ "$seconds" =~ ^[1-9][0-9]*$ ]]; then
    echo "usage: $0 [SECONDS]   (a whole number of seconds per target)" >&2
    exit 2
fi

build=build/fuzz
[ -f "$build/CMakeCache.txt" ] || cmake --preset fuzz
cmake --build --preset fuzz

mkdir -p "$build/artifacts"
while read -r target; do
    corpus="$build/corpus/$target"
    mkdir -p "$corpus"
    cp "fuzz/corpus/$target"/* "$corpus"/
    echo "== $target: $seconds s"
    "$build/fuzz/$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$build/artifacts/$target-" "$corpus"
done < "$build/fuzz/targets.txt"
