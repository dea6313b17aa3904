#!/usr/bin/env bash
# Starts the window program from a build folder; says clearly what to do when there is no display.
set -euo pipefail
build_dir=${1:-build/release}
program="$build_dir/app/quorvel"

if [ ! -x "$program" ]; then
  echo "The window is not built yet: $program does not exist. 'make run' builds it; 'make test' builds everything and runs every test." >&2
  exit 1
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
  echo "No display found (neither DISPLAY nor WAYLAND_DISPLAY is set)." >&2
  echo "To run it headless:" >&2
  echo "  xvfb-run -a $program              # a virtual X display" >&2
  echo "  QT_QPA_PLATFORM=offscreen $program  # no display at all" >&2
  echo "  scripts/screenshot.sh             # starts it under Xvfb and saves a screenshot" >&2
  exit 1
fi
exec "$program"
