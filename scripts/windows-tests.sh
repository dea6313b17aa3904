#!/usr/bin/env bash
# Windows as the reference: builds the code pages and the cipher with their tests for Windows
# (mingw-w64, the windows preset) and runs them under Wine, among them the test that compares the
# tables Linux converts with against Windows' own conversions; then drives the native window
# (quorvel.exe) under Wine in Xvfb and compares its hex with quorvel-cli's. What it needs comes with
# install-deps.sh --with-windows.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --with-windows
jobs=$(nproc)  # no more build jobs than cores
[ -f build/windows/CMakeCache.txt ] || cmake --preset windows
cmake --build --preset windows --parallel "$jobs"

# Wine makes its prefix (a small Windows tree) at first start: once, before the tests run side by side.
export WINEPREFIX="$PWD/build/windows/wine-prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
wineboot --init
ctest --preset windows

# The window end to end, beside quorvel-cli from the release build as the peer.
[ -f build/release/CMakeCache.txt ] || cmake --preset release
cmake --build --preset release --target quorvel-cli --parallel "$jobs"
tests/system/win32-window-test.sh build/windows build/release/cli/quorvel-cli
# A long command: progress, Escape, the cancel button, closing mid-command.
tests/system/win32-long-command-test.sh build/windows
# The installer, silently in and out.
tests/system/win32-installer-test.sh build/windows
