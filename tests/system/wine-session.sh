# The session that the Windows window's tests drive quorvel.exe in, sourced by them after they set
# `build`, `work` (a scratch folder, removed at the end), `display` and `test` (their name, for
# failures): Xvfb with openbox, and Wine as wine-settings.sh sets it up. Gives `chinese` (the
# command prefix that runs a program in the Chinese locale), `pids` (what to stop at the end) and
# `fail MESSAGE` (says it, leaves a screenshot in the build folder and exits).
# shellcheck shell=bash
# shellcheck disable=SC2154  # build, work, display and test: set by the test that sources this
export DISPLAY=$display
# shellcheck source=tests/system/wine-settings.sh
source "$(dirname "${BASH_SOURCE[0]}")/wine-settings.sh"

pids=()
cleanup() {
    wineserver -k 2> /dev/null || true
    for pid in "${pids[@]}"; do kill "$pid" 2> /dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "$test: FAIL: $*" >&2
    import -window root "$build/$test-failure.png" 2> /dev/null || true
    exit 1
}

Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp > "$work/xvfb.log" 2>&1 &
pids+=($!)
for _ in $(seq 50); do xdpyinfo > /dev/null 2>&1 && break; sleep 0.1; done
openbox > "$work/openbox.log" 2>&1 &
pids+=($!)
[ -d "$WINEPREFIX" ] || wineboot --init > /dev/null 2>&1
sleep 1
