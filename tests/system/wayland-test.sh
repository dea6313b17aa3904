#!/usr/bin/env bash
# The window on native Wayland: a headless weston compositor, the real program on Qt's Wayland
# platform, read and driven over AT-SPI (tests/system/atspi-check.py): every control's role and
# name, a key given to the key box while a listener hears everything announced, then content, key,
# encrypt, decrypt and the exit button, which ends the program with status 0. The app id the
# window gives the compositor must be the desktop entry's name, so that docks match the two.
# Usage: tests/system/wayland-test.sh [build-folder]      (installs its tools as root)
# shellcheck source=tests/system/desktop.sh
source "$(dirname "$0")/desktop.sh"
if [ -z "${WAYLAND_TEST_SESSION:-}" ]; then
  scripts/install-deps.sh --with-desktop
  run_inside WAYLAND_TEST_SESSION dbus-run-session --
fi

desktop_entries=("$build_dir"/packaging/*.desktop)  # made by the build, named by the program's app id
if [ ! -f "${desktop_entries[0]}" ] || [ ${#desktop_entries[@]} -ne 1 ]; then
  echo "Expected one desktop entry in $build_dir/packaging/" >&2
  exit 1
fi
app_id=$(basename "${desktop_entries[0]}" .desktop)

XDG_RUNTIME_DIR=$(mktemp -d)
export XDG_RUNTIME_DIR
unset DISPLAY  # no X11 to fall back on
log="$XDG_RUNTIME_DIR/wayland.log"
weston --backend=headless-backend.so --socket=quorvel-test --idle-time=0 2>"$XDG_RUNTIME_DIR/weston.log" &
compositor=$!
trap 'kill $compositor 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR"' EXIT
for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/quorvel-test" ] && break; sleep 0.1; done

WAYLAND_DISPLAY=quorvel-test QT_QPA_PLATFORM=wayland WAYLAND_DEBUG=client QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 \
  LC_ALL=zh_CN.UTF-8 "$program" 2>"$log" &
pid=$!
tests/system/atspi-check.py "$pid" tree "$cli" || failures=$((failures + 1))
tests/system/atspi-check.py "$pid" key-privacy || failures=$((failures + 1))
tests/system/atspi-check.py "$pid" round-trip "$cli" || failures=$((failures + 1))
expect_exit_zero "$pid" "the exit button"

if grep -q 'xdg_toplevel@[0-9]*\.set_title("Quorvel' "$log"; then pass "a native Wayland toplevel"
else fail "no xdg_toplevel with the window's title"; fi
given=$(grep -o 'set_app_id("[^"]*")' "$log" | sed 's/set_app_id("\(.*\)")/\1/' | sort -u | tr '\n' ' ')
if [ "$given" = "$app_id " ]; then pass "app id $app_id, the desktop entry's name"
else fail "app id '${given% }', the desktop entry is $app_id.desktop"; fi

finish "Wayland test" "The window works on native Wayland."
