#!/usr/bin/env bash
# Measures Windows' own conversions under Wine and writes codepage/tables/cp*.inc from them.
# Needs what scripts/install-deps.sh --with-windows installs (mingw-w64, Wine, python3).
set -euo pipefail
cd "$(dirname "$0")/../.."

work=build/generator
mkdir -p "$work/measured"
# The measured pages of the page table: its rows that name a table, such as {936, "...", &Cp936}.
mapfile -t pages < <(sed -n 's/^ *{\([0-9]\+\),.*&Cp[0-9]\+}.*/\1/p' codepage/CodePageTable.cpp)
[ ${#pages[@]} -gt 0 ] || { echo "regenerate: no measured pages found in codepage/CodePageTable.cpp" >&2; exit 1; }
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -static -o "$work/measure.exe" codepage/generator/measure.cpp
WINEPREFIX="$PWD/$work/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" \
    wine "$work/measure.exe" "$work/measured" "${pages[@]}"
python3 codepage/generator/make-tables.py "$work/measured" codepage/tables
