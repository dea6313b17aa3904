#!/usr/bin/env bash
# The native Windows window (quorvel.exe) driven under Wine as a person would, in Xvfb with openbox,
# in a Chinese locale (Windows' ANSI code page 936): paste Chinese text, type a key, click encrypt,
# and compare the hex with quorvel-cli's for the same text, key and code page; decrypt back with
# Enter on the focused decrypt button; Ctrl+Z in the result box brings back what encrypt replaced;
# Enter in the key box presses nothing, Space on a button does; copy and cut in the key box leave
# the clipboard alone; a screen reader hears the controls by their captions and never the key,
# the caption buttons and the link as pressable, and nothing hidden; Escape leaves the window open,
# and closes the system menu opened on the icon without leaving the window deaf to clicks; dragging
# the caption moves it, a double click maximizes and restores it, and so do its buttons pressed by
# a screen reader; the close button shows its hint; a 256 KiB text encrypts to quorvel-cli's hex
# and decrypts back; the exit button ends it with exit code 0. A screenshot of the window as it
# starts is left in the build folder for a look beside docs/screenshot.png.
#   tests/system/win32-window-test.sh BUILD_DIR QUORVEL_CLI [SCREENSHOT]
# Checks first that the exe needs no DLL but Windows' own. Needs Xvfb, openbox, xdotool, xclip,
# ImageMagick's import, wine, mingw-w64's objdump, localedef and the fonts-wqy-microhei font
# (scripts/install-deps.sh --with-windows).
set -euo pipefail

build=$(realpath "$1")
cli=$(realpath "$2")
screenshot=${3:-$build/win32-window.png}
exe=$build/win32/quorvel.exe
work=$(mktemp -d)
display=${QUORVEL_TEST_DISPLAY:-:57}

# quorvel.exe needs only Windows' own DLLs: nothing to ship beside it.
for dll in $(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/.*DLL Name: //p'); do
    case "${dll,,}" in
        kernel32.dll | user32.dll | gdi32.dll | comctl32.dll | shell32.dll | msvcrt.dll | ole32.dll | oleaut32.dll \
            | oleacc.dll | msimg32.dll | advapi32.dll) ;;  # advapi32: the stack protector's random canary
        *) echo "win32-window-test: FAIL: quorvel.exe needs $dll, not a DLL of Windows" >&2 && exit 1 ;;
    esac
done

test=win32-window
# shellcheck source=tests/system/wine-session.sh
. "$(dirname "$0")/wine-session.sh"

"${chinese[@]}" wine "$exe" > "$work/wine.log" 2>&1 &
program=$!
window=$(xdotool search --sync --onlyvisible --name 'Quorvel' | head -1)
sleep 2  # the first paint
import -window "$window" "$screenshot"  # as it starts, beside docs/screenshot.png

# Places in the window, from the design: a 3-pixel frame, a 25-pixel title band, then the form
# (at a window font 13 pixels high, which Wine's Tahoma has).
origin() { xdotool getwindowgeometry --shell "$window" | sed -n 's/^\(X\|Y\)=//p' | paste -sd' '; }
read -r left top < <(origin)
click() {  # click X Y: at that place of the form's client area
    xdotool mousemove $((left + 3 + $1)) $((top + 3 + 25 + $2)) click 1
    sleep 0.5
}
key() { xdotool key --delay 80 "$@"; sleep 0.3; }
clipboard() { { xclip -selection clipboard -o 2> /dev/null || true; } | tr -d '\r'; }  # empty: nothing
# (xclip stays to serve the clipboard: its output goes nowhere, or a $(...) around it would wait.)
set_clipboard() { printf '%s' "$1" | xclip -selection clipboard -i > /dev/null; sleep 0.3; }
# The focused text box's whole text, through the clipboard (emptied first: an edit control copies
# nothing from an empty box).
read_box() {
    set_clipboard ''
    key ctrl+Home ctrl+shift+End ctrl+c
    clipboard
}

# The focus starts on the encrypt button; Shift+Tab three times goes back through the update and
# exit buttons to the content box (the design's tab order).
text=$'中文 Quorvel 加密\n第二行 line two'
set_clipboard "$text"
key shift+Tab shift+Tab shift+Tab ctrl+Home ctrl+shift+End ctrl+v
# Shift+Tab twice more: the result box, then the key box.
key shift+Tab shift+Tab
xdotool type --delay 60 'secret key'
sleep 0.3

# What a screen reader learns (MSAA): the controls by their captions, the key box by its caption
# and never its text. (Wine keeps no annotations, so the text boxes' names, "内容" and "结果" on
# Windows, can't be read here.) Role 42 is an editable text.
"${chinese[@]}" wine "$build/tests/system/accessible_names.exe" | tr -d '\r' > "$work/names"
for name in 加密 解密 退出 更新 "Zentovi算命网 八字 命理 解梦 周易 风水 占卜" 内容 结果; do
    grep -q "	$name	" "$work/names" || fail "no control named $name: $(cat "$work/names")"
done
grep -q "^42	[^	]*	密钥	(none)" "$work/names" || fail "the key box isn't named 密钥 without its text: $(cat "$work/names")"
! grep -q 'secret' "$work/names" || fail "a screen reader was told the key: $(cat "$work/names")"
# The caption buttons, drawn by the skin, are push buttons (role 43) named by their hints; the
# link (role 30) has the action Press; the hidden version box is nowhere.
for name in 最小化 最大化 关闭; do
    grep -q "^43	[^	]*	$name	.*action=Press" "$work/names" || fail "no caption button $name: $(cat "$work/names")"
done
grep -q "^30	[^	]*	Zentovi算命网 八字 命理 解梦 周易 风水 占卜	.*action=Press" "$work/names" \
    || fail "the link is no link with the action Press: $(cat "$work/names")"
! grep -q 'invisible' "$work/names" || fail "a screen reader finds an invisible object: $(cat "$work/names")"
echo "screen reader: controls named by their captions, the key box by 密钥, the key never told;" \
    "caption buttons and the link pressable; nothing hidden shown"
click 197 176  # the encrypt button (the key group at 147, the button at 160,17, 75 by 25)

printf 'secret key' > "$work/key"
printf '%s\n' "$text" > "$work/text"  # no line break after the last line: the box has none
truncate -s -1 "$work/text"
expected=$("$cli" encrypt --key-file "$work/key" --code-page 936 "$work/text")
click 250 260  # into the result box
hex=$(read_box)
[ "$hex" = "$expected" ] || fail "encrypt gave '$hex', quorvel-cli '$expected'"
echo "encrypt: $hex (quorvel-cli --code-page 936 agrees)"

# Ctrl+Z in the result box brings back what encrypt replaced (its prompt); Ctrl+Z again, the
# edit control's redo, brings the hex back.
key ctrl+z
[ "$(read_box)" = '请输入需要解密的文本内容...' ] || fail "Ctrl+Z after encrypt gave '$(read_box)', not the prompt"
key ctrl+z
[ "$(read_box)" = "$expected" ] || fail "a second Ctrl+Z after encrypt gave '$(read_box)', not the hex"
echo "Ctrl+Z after encrypt: the replaced text came back, and a second Ctrl+Z the hex"

# Decrypt with Enter on the focused decrypt button: clear the content box first so that its text
# can only come back from the decryption.
click 250 80
key ctrl+Home ctrl+shift+End Delete
click 250 260
key shift+Tab shift+Tab Return  # result box -> key box -> decrypt button, and Enter
click 250 80
decrypted=$(read_box)
[ "$decrypted" = "$text" ] || fail "decrypt gave '$decrypted', not '$text'"
echo "decrypt with Enter on the focused button: the text came back"

# The key box: copy and cut leave the clipboard alone and the key where it was.
set_clipboard 'clipboard before'
click 90 176
key End shift+Home ctrl+c ctrl+x
[ "$(clipboard)" = 'clipboard before' ] || fail "the key box gave the clipboard '$(clipboard)'"
click 197 176
click 250 260
[ "$(read_box)" = "$expected" ] || fail "the key changed after copy and cut in the key box"
echo "key box: copy and cut keep the clipboard and the key"

# Enter in the key box presses nothing (no button is the default); Space on the focused encrypt
# button presses it.
click 250 260
key ctrl+Home ctrl+shift+End Delete
click 90 176
key End Return
click 250 260
[ -z "$(read_box)" ] || fail "Enter in the key box wrote the result box: '$(read_box)'"
click 90 176
key shift+Tab shift+Tab space  # key box -> decrypt button -> encrypt button, and Space
click 250 260
[ "$(read_box)" = "$expected" ] || fail "Space on the focused encrypt button gave '$(read_box)'"
echo "keyboard: Enter in the key box presses nothing, Space presses the focused button"

# Escape doesn't close the window.
key Escape
sleep 0.5
kill -0 "$program" 2> /dev/null || fail "Escape closed the window"

# The system menu opens on a click on the icon and closes with Escape, after which the window
# takes clicks again (the encrypt button writes the emptied result box). (Under Wine 8 and
# openbox, a menu opened after the window was maximized and restored leaves a screen-wide input
# window of Wine's that takes every later click, while the program itself holds no capture, menu
# or disabled window: this check comes before any maximizing.)
windows() { xdotool search --onlyvisible --classname quorvel.exe | wc -l; }
click 250 260
key ctrl+Home ctrl+shift+End Delete
shown=$(windows)
xdotool mousemove $((left + 16)) $((top + 15)) click 1
sleep 1
[ "$(windows)" -gt "$shown" ] || fail "a click on the icon showed no system menu"
key Escape
sleep 0.5
[ "$(windows)" -le "$shown" ] || fail "Escape left the system menu open"
click 197 176
click 250 260
[ "$(read_box)" = "$expected" ] || fail "after the system menu closed with Escape, a click on encrypt did nothing"
echo "system menu: opened on the icon, closed with Escape, the window still takes clicks"

# Dragging the caption moves the window.
xdotool mousemove $((left + 150)) $((top + 14)) mousedown 1
for step in $(seq 1 10); do xdotool mousemove $((left + 150 + step * 8)) $((top + 14 + step * 5)); sleep 0.05; done
xdotool mouseup 1
sleep 1
read -r movedLeft movedTop < <(origin)
if [ $((movedLeft - left)) -lt 60 ] || [ $((movedTop - top)) -lt 30 ]; then
    fail "dragging the caption moved the window from $left,$top to $movedLeft,$movedTop"
fi
echo "caption drag: moved from $left,$top to $movedLeft,$movedTop"
left=$movedLeft top=$movedTop

# A double click on the caption maximizes the window, and another restores it.
size() { xdotool getwindowgeometry --shell "$window" | sed -n 's/^\(WIDTH\|HEIGHT\)=//p' | paste -sd' '; }
read -r width height < <(size)
xdotool mousemove $((left + 200)) $((top + 14)) click --repeat 2 --delay 120 1
sleep 1.5
read -r maxWidth _ < <(size)
[ "$maxWidth" -gt $((width * 2)) ] || fail "a double click on the caption didn't maximize the window ($maxWidth wide)"
xdotool mousemove 400 14 click --repeat 2 --delay 120 1
sleep 1.5
[ "$(size)" = "$width $height" ] || fail "a second double click didn't restore the window: $(size)"
read -r left top < <(origin)
echo "caption double click: maximized ($maxWidth wide) and restored (${width}x$height)"

# A screen reader presses the caption buttons: maximize, then restore (named so once maximized).
"${chinese[@]}" wine "$build/tests/system/accessible_names.exe" press 最大化 || fail "a screen reader can't press 最大化"
sleep 1.5
read -r maxWidth _ < <(size)
[ "$maxWidth" -gt $((width * 2)) ] || fail "pressing 最大化 through MSAA didn't maximize the window ($maxWidth wide)"
"${chinese[@]}" wine "$build/tests/system/accessible_names.exe" press 还原 || fail "a screen reader can't press 还原"
sleep 1.5
[ "$(size)" = "$width $height" ] || fail "pressing 还原 through MSAA didn't restore the window: $(size)"
read -r left top < <(origin)
echo "screen reader: pressed 最大化 and 还原, the window maximized and restored"

# A hint names the close button: a window of the program's own beside the main window.
shown=$(windows)
xdotool mousemove $((left + 511 - 22)) $((top + 14))
sleep 0.3
xdotool mousemove $((left + 511 - 20)) $((top + 15))
sleep 2
[ "$(windows)" -gt "$shown" ] || fail "no hint over the close button"
echo "hint over the close button"

# A big text: 256 KiB pasted into the content box, its hex (one line of half a million digits)
# read back from the result box and compared with quorvel-cli's, then decrypted back. A text box
# that lays out a long line slowly takes minutes here: each read waits up to a minute.
wait_box() {  # wait_box FILE: until the focused box's text is FILE's, its CR LF read as LF
    for _ in $(seq 20); do
        read_box > "$work/box"
        cmp -s "$work/box" "$1" && return 0
        sleep 3
    done
    return 1
}
awk 'BEGIN { for (i = 1; size < 262144; ++i) { line = "第" i "行 line " i " of a big text to encrypt"; print line; size += length(line) + 1 } }' \
    > "$work/big"
truncate -s -1 "$work/big"  # no line break after the last line, as before
"$cli" encrypt --key-file "$work/key" --code-page 936 "$work/big" | tr -d '\n' > "$work/big.hex"
xclip -selection clipboard -i < "$work/big" > /dev/null
sleep 0.3
click 250 80
key ctrl+Home ctrl+shift+End ctrl+v
click 197 176
click 250 260
wait_box "$work/big.hex" || fail "encrypting $(wc -c < "$work/big") bytes gave no hex of quorvel-cli's in a minute"
click 250 80
key ctrl+Home ctrl+shift+End Delete
click 250 260
key shift+Tab shift+Tab Return
click 250 80
wait_box "$work/big" || fail "decrypting $(wc -c < "$work/big.hex") hex digits didn't give the text back in a minute"
echo "big text: $(wc -c < "$work/big") bytes to $(wc -c < "$work/big.hex") hex digits (quorvel-cli agrees) and back"

# The exit button ends the program with exit code 0.
click 459 352
status=0
for _ in $(seq 100); do kill -0 "$program" 2> /dev/null || break; sleep 0.1; done
wait "$program" || status=$?
[ "$status" -eq 0 ] || fail "the program ended with exit code $status"
echo "exit button: exit code 0; screenshot $screenshot"
