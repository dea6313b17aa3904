#!/usr/bin/env bash
# The window on native Wayland: a headless weston compositor, the real program on Qt's Wayland
# platform, read and driven over AT-SPI (scripts/atspi-check.py): every control's role and name,
# a key given to the key box while a listener hears everything announced, then content, key,
# encrypt, decrypt and the exit button, which ends the program with status 0. The app id the
# window gives the compositor must be the desktop entry's name, so that docks match the two.
# Usage: scripts/wayland-test.sh [build-folder]      (installs its tools as root)
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${1:-build/release}
program="$build_dir/app/quorvel"
[ -x "$program" ] || { echo "Build first ($program is missing): make" >&2; exit 1; }
if [ -z "${WAYLAND_TEST_SESSION:-}" ]; then
  scripts/install-deps.sh --with-desktop
  exec dbus-run-session -- env WAYLAND_TEST_SESSION=1 "$0" "$build_dir" 2> >(grep -v 'fd limit' >&2)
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
failures=0
scripts/atspi-check.py "$pid" tree "$build_dir/cli/quorvel-cli" || failures=$((failures + 1))
scripts/atspi-check.py "$pid" key-privacy || failures=$((failures + 1))
scripts/atspi-check.py "$pid" round-trip "$build_dir/cli/quorvel-cli" || failures=$((failures + 1))
status=0
wait "$pid" || status=$?
if [ "$status" -eq 0 ]; then echo "ok: the exit button ends the program with status 0"
else echo "FAIL: exit status $status"; failures=$((failures + 1)); fi

if grep -q 'xdg_toplevel@[0-9]*\.set_title("Quorvel' "$log"; then echo "ok: a native Wayland toplevel"
else echo "FAIL: no xdg_toplevel with the window's title"; failures=$((failures + 1)); fi
given=$(grep -o 'set_app_id("[^"]*")' "$log" | sed 's/set_app_id("\(.*\)")/\1/' | sort -u | tr '\n' ' ')
if [ "$given" = "$app_id " ]; then echo "ok: app id $app_id, the desktop entry's name"
else echo "FAIL: app id '${given% }', the desktop entry is $app_id.desktop"; failures=$((failures + 1)); fi

[ "$failures" -eq 0 ] || { echo "Wayland test: $failures part(s) failed" >&2; exit 1; }
echo "The window works on native Wayland."
