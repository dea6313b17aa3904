#!/usr/bin/env bash
# The window as a screen reader meets it on X11: the real program on a virtual display (Xvfb)
# under openbox, on its own D-Bus session with the AT-SPI bus, read and driven through AT-SPI
# (scripts/atspi-check.py): every control's role and name, a key typed with the keyboard while a
# listener hears everything the program announces (no typed character may be among it), then
# content, key, encrypt, decrypt and the exit button, which ends the program with status 0.
# Usage: scripts/accessibility-test.sh [build-folder]      (installs its tools as root)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
program="$build_dir/app/quorvel"
[ -x "$program" ] || { echo "Build first ($program is missing): make" >&2; exit 1; }
if [ -z "${ACCESSIBILITY_TEST_SESSION:-}" ]; then
  scripts/install-deps.sh --with-screenshot --with-desktop
  exec xvfb-run -a -s "-screen 0 800x600x24" \
    dbus-run-session -- env ACCESSIBILITY_TEST_SESSION=1 "$0" "$build_dir" 2> >(grep -v 'fd limit' >&2)
fi

openbox --sm-disable 2>/dev/null &
wm=$!
trap 'kill $wm 2>/dev/null || true' EXIT
sleep 0.5

# Qt speaks AT-SPI once a screen reader asks for it; here the tests stand in for one.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=zh_CN.UTF-8 "$program" &
pid=$!
xdotool search --sync --onlyvisible --pid "$pid" --name Quorvel >/dev/null
failures=0
scripts/atspi-check.py "$pid" tree "$build_dir/cli/quorvel-cli" || failures=$((failures + 1))
scripts/atspi-check.py "$pid" key-privacy --type-with-xdotool || failures=$((failures + 1))
scripts/atspi-check.py "$pid" round-trip "$build_dir/cli/quorvel-cli" || failures=$((failures + 1))
status=0
wait "$pid" || status=$?
if [ "$status" -eq 0 ]; then echo "ok: the exit button ends the program with status 0"
else echo "FAIL: exit status $status"; failures=$((failures + 1)); fi
[ "$failures" -eq 0 ] || { echo "accessibility test: $failures part(s) failed" >&2; exit 1; }
echo "The window reads and works through AT-SPI, and keeps the key to itself."
