#!/usr/bin/env bash
# Long commands in the native Windows window (quorvel.exe) under Wine, in Xvfb with openbox, in a
# Chinese locale. A text that takes a quarter of a second encrypts and decrypts back in the
# background, to the same text. A text big enough that encrypting it takes more than a second under
# Wine is encrypted, and while it runs the window answers at once (WM_NULL within 100 ms), the
# encrypt and decrypt buttons are disabled, the boxes and the key box read-only, and a progress bar
# and a cancel button (取消) are over the result box, which a screen reader finds by their names
# (MSAA; Wine gives every control the role "client", so the roles aren't checked). The command is
# stopped by Escape (where the click left the focus, and in the content box), then by the cancel
# button: each time both boxes stay exactly as they were, the buttons and boxes come back, and the
# focus is where it was (the encrypt button) or where it was put meanwhile. Then it is stopped by
# closing the window, which ends the program cleanly (exit code 0). command_probe.exe drives and
# reads the window from outside, and waits for a command's end by the buttons enabled again.
#   tests/system/win32-long-command-test.sh BUILD_DIR
# Needs Xvfb, openbox, wine, xdotool and localedef (scripts/install-deps.sh --with-windows).
set -euo pipefail

build=$(realpath "$1")
exe=$build/win32/quorvel.exe
probe() { "${chinese[@]}" wine "$build/tests/system/command_probe.exe" "$@" | tr -d '\r'; }
work=$(mktemp -d)
display=${QUORVEL_TEST_DISPLAY:-:58}
characters=${QUORVEL_LONG_COMMAND_CHARACTERS:-16000000}  # Chinese: 32 MB in code page 936

test=win32-long-command
# shellcheck source=tests/system/wine-session.sh
. "$(dirname "$0")/wine-session.sh"

"${chinese[@]}" wine "$exe" > "$work/wine.log" 2>&1 &
program=$!
xdotool search --sync --onlyvisible --name 'Quorvel' > /dev/null
sleep 1
probe key 'secret key' || fail "no key typed"

# A command long enough to run in the background (a quarter of a second's work) writes its result:
# 2 million characters encrypted, the content box emptied, and decrypted back.
probe fill content 2000000 chinese || fail "the content box didn't take 2 million characters"
text=$(probe text content)
for button in 加密 解密; do
    probe run "$button" > "$work/run" || fail "$button: $(cat "$work/run")"
    grep -q 'in the background' "$work/run" || fail "$button: the window waited for the command: $(cat "$work/run")"
    echo "$button in the background: $(cat "$work/run")"
    [ "$button" = 解密 ] || probe fill content 1 || fail "the content box wasn't emptied"
done
[ "$(probe text content)" = "$text" ] || fail "encrypted and decrypted back in the background, the text changed"
echo "2 million characters encrypted and decrypted back in the background: the same text"

probe fill content "$characters" chinese || fail "the content box didn't take $characters characters"
before=$(probe text content; probe text result)

# A command stopped while it runs: what the window showed, then both boxes as they were.
stopped() {  # stopped HOW: escape, escape-in-content or cancel
    probe watch 加密 "$1" 取消 > "$work/watch" || fail "$1: $(cat "$work/watch")"
    grep -qx 'answers' "$work/watch" || fail "$1: the window didn't answer within 100 ms: $(cat "$work/watch")"
    for line in 'button 加密 disabled' 'button 解密 disabled' 'box key read-only' 'box content read-only' \
        'box result read-only' 'button 取消 enabled msaa=[0-9]*:取消$'; do
        grep -q "^$line" "$work/watch" || fail "$1: no '$line' while the command ran: $(cat "$work/watch")"
    done
    grep -q '^progress [0-9]* msaa=[0-9]*:正在加密' "$work/watch" || fail "$1: no progress bar while it ran: $(cat "$work/watch")"
    [ "$(probe text content; probe text result)" = "$before" ] || fail "$1: the boxes changed"
    probe state > "$work/state"
    for line in 'button 加密 enabled' 'button 解密 enabled' 'box key editable' 'box content editable' \
        'box result editable'; do
        grep -q "^$line" "$work/state" || fail "$1: not '$line' after the command: $(cat "$work/state")"
    done
    ! grep -q '^progress\|取消' "$work/state" || fail "$1: the progress stayed: $(cat "$work/state")"
    focus='focus 加密'  # given back to the button that was clicked, unless put somewhere else meanwhile
    [ "$1" != escape-in-content ] || focus='focus content'
    grep -qx "$focus" "$work/state" || fail "$1: not '$focus' after the command: $(cat "$work/state")"
    echo "$1: $(grep '^progress shown\|^ended' "$work/watch" | paste -sd, -); meanwhile the window answered," \
        "buttons disabled, boxes read-only, progress and 取消 shown; after it both boxes as they were"
}
for how in escape escape-in-content cancel; do stopped "$how"; done

# Closing the window while a command runs ends the program cleanly.
probe watch 加密 close > "$work/watch" || fail "close: $(cat "$work/watch")"
status=0
for _ in $(seq 100); do kill -0 "$program" 2> /dev/null || break; sleep 0.1; done
! kill -0 "$program" 2> /dev/null || fail "closed mid-command, the program was still running 10 s after closing"
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "closed mid-command, the program ended with exit code $status"
echo "close: $(grep '^closed' "$work/watch"), exit code 0"
