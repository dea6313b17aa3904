#!/usr/bin/env bash
# The window as a screen reader meets it on X11: the real program on a virtual display (Xvfb)
# under openbox, on its own D-Bus session with the AT-SPI bus, read and driven through AT-SPI
# (tests/system/atspi-check.py): every control's role and name, a key typed with the keyboard while
# a listener hears everything the program announces (no typed character may be among it), then
# content, key, encrypt, decrypt and the exit button, which ends the program with status 0.
# Usage: tests/system/accessibility-test.sh [build-folder]      (installs its tools as root)
# shellcheck source=tests/system/desktop.sh
source "$(dirname "$0")/desktop.sh"
if [ -z "${ACCESSIBILITY_TEST_SESSION:-}" ]; then
  scripts/install-deps.sh --with-screenshot --with-desktop
  run_inside ACCESSIBILITY_TEST_SESSION xvfb-run -a -s "-screen 0 800x600x24" dbus-run-session --
fi
start_openbox

# Qt speaks AT-SPI once a screen reader asks for it; here the tests stand in for one.
QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 LC_ALL=zh_CN.UTF-8 "$program" &
pid=$!
xdotool search --sync --onlyvisible --pid "$pid" --name Quorvel >/dev/null
tests/system/atspi-check.py "$pid" tree "$cli" || failures=$((failures + 1))
tests/system/atspi-check.py "$pid" key-privacy --type-with-xdotool || failures=$((failures + 1))
tests/system/atspi-check.py "$pid" round-trip "$cli" || failures=$((failures + 1))
expect_exit_zero "$pid" "the exit button"
finish "accessibility test" "The window reads and works through AT-SPI, and keeps the key to itself."
