# The system tests' shared start-up, sourced first by each of them (tests/system/*-test.sh): the
# repository as the working folder, the build folder from the first argument (default
# build/release) with its window program built, a count of failed parts, and the steps that every
# test takes to set up its desktop and to end.
# shellcheck shell=bash
set -euo pipefail
cd "$(dirname "$0")/../.."
build_dir=${1:-build/release}
program="$build_dir/app/quorvel"
# shellcheck disable=SC2034  # read by the tests that source this
cli="$build_dir/cli/quorvel-cli"
[ -x "$program" ] || { echo "Build first ($program is missing): make" >&2; exit 1; }

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
pass() { echo "ok: $*"; }

# run_inside MARKER WRAPPER...: runs this test again inside WRAPPER (a virtual display, a D-Bus
# session), with MARKER=1 in its environment so that the second run goes on where the first one
# calls this; the first run ends with the second one's status. D-Bus' complaint about its file
# descriptor limit is left out of the output.
run_inside() {
  local marker=$1
  shift
  "$@" env "$marker=1" "$0" "$build_dir" 2> >(grep -v 'fd limit' >&2)
  exit
}

# Starts openbox, with any further ARGUMENTS, as the window manager, stopped when the test ends.
# shellcheck disable=SC2120  # the arguments are optional
start_openbox() {
  openbox --sm-disable "$@" 2>/dev/null &
  window_manager=$!
  trap 'kill $window_manager 2>/dev/null || true' EXIT
  sleep 1
}

# expect_exit_zero PID WHAT: waits up to 5 s for the program started as PID to end, and counts a
# failure unless it ended with status 0 after WHAT ("the exit button"); one still running is stopped.
expect_exit_zero() {
  local pid=$1 what=$2 status=0
  for _ in $(seq 50); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    fail "$what: the program is still running"
    kill "$pid"
    return
  fi
  wait "$pid" || status=$?
  if [ "$status" -eq 0 ]; then pass "$what ends the program with status 0"; else fail "$what: exit status $status"; fi
}

# The test's last line: NAME's failed parts counted, or SUCCESS said; the status follows.
finish() {
  [ "$failures" -eq 0 ] || { echo "$1: $failures part(s) failed" >&2; exit 1; }
  echo "$2"
}
