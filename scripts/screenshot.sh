#!/usr/bin/env bash
# Starts the real window program under a virtual X display (Xvfb) with a window manager (openbox),
# so that the window is the active one, and saves a screenshot.
# Usage: scripts/screenshot.sh [output.png] [build-folder]
set -euo pipefail
output=${1:-docs/screenshot.png}
build_dir=${2:-build/release}
program="$build_dir/app/quorvel"
[ -x "$program" ] || { echo "Build first ($program is missing): make" >&2; exit 1; }
for tool in xvfb-run import openbox; do
  command -v "$tool" >/dev/null || { echo "Needs $tool: scripts/install-deps.sh --with-screenshot" >&2; exit 1; }
done

mkdir -p "$(dirname "$output")"
# shellcheck disable=SC2016  # the inner script expands its own arguments, "$1" and "$2"
xvfb-run -a -s "-screen 0 800x600x24" bash -c '
  openbox --sm-disable 2>/dev/null & wm=$!
  sleep 0.5
  "$1" & program=$!
  sleep "${SHOT_DELAY:-2}"
  import -window root -trim +repage "$2"  # the bare X screen around the window is black
  kill $program $wm
' _ "$program" "$output"
echo "Saved $output"
