#!/usr/bin/env bash
# The skinned title bar as a person uses it: the real window program on a virtual X display
# (Xvfb) under a real window manager (openbox), driven by xdotool. Drags the title bar, rests
# the mouse on a caption button, double-clicks the title bar, opens the system menu by Alt+Space,
# a right click and the icon and uses its items, then closes by the close box and by the menu:
# each run ends with exit status 0. Then the keyboard: Enter and keypad Enter on the focused
# encrypt button encrypt, Enter in the key box presses nothing. Then the look: the window under a
# light and a dark gtk3 theme must be the same, pixel for pixel. Screenshots of each step go to the
# build folder.
# Usage: tests/system/caption-test.sh [build-folder]      (installs its tools as root)
# shellcheck source=tests/system/desktop.sh
source "$(dirname "$0")/desktop.sh"
if [ -z "${CAPTION_TEST_DISPLAY:-}" ]; then
  scripts/install-deps.sh --with-screenshot --with-desktop
  # openbox binds Alt+Space to its own window menu; without that binding the key reaches the
  # window, as it does on the platform where the window handles its own system menu.
  config=$(mktemp -d)
  trap 'rm -rf "$config"' EXIT
  sed '/<keybind key="A-space">/,/<\/keybind>/d' /etc/xdg/openbox/rc.xml > "$config/rc.xml"
  run_inside CAPTION_TEST_DISPLAY xvfb-run -a -s "-screen 0 800x600x24" env OPENBOX_CONFIG="$config/rc.xml"
fi

shots="$build_dir/caption-test"
mkdir -p "$shots"
start_openbox --config-file "$OPENBOX_CONFIG"

shot() { import -window root "$shots/$1.png"; }

# The program's window and its place and size: X, Y, WIDTH, HEIGHT. Arguments: environment
# settings for the program.
start() {
  env "$@" LC_ALL=zh_CN.UTF-8 "$program" &
  pid=$!
  wid=$(xdotool search --sync --onlyvisible --pid "$pid" --name 'Quorvel' | head -1)
  sleep 0.5
}
place() { eval "$(xdotool getwindowgeometry --shell "$wid")"; }
# Visible windows of the program: the main window, plus a hint or a menu while one shows.
windows() { xdotool search --onlyvisible --pid "$pid" 2>/dev/null | wc -l; }
# The place of the program's other visible window (a menu or a hint): MENU_X, MENU_Y.
menu_place() {
  for w in $(xdotool search --onlyvisible --pid "$pid"); do
    [ "$w" = "$wid" ] || eval "$(xdotool getwindowgeometry --shell "$w" | sed 's/^/MENU_/')"
  done
}
near() { [ $(($1 - $2)) -le "${3:-8}" ] && [ $(($2 - $1)) -le "${3:-8}" ]; }  # within 8 pixels, or $3
title() { xdotool mousemove $((X + $1)) $((Y + 14)); }  # a point on the title bar
settle() { sleep "${1:-0.7}"; }

expect_menu() {
  settle
  if [ "$(windows)" -ge 2 ]; then pass "$1 opens the system menu"; else fail "$1 opens no menu"; fi
  shot "menu-$2"
}

start
place
shot start
if [ "$HEIGHT" -gt 373 ]; then pass "window ${WIDTH}x${HEIGHT} at $X,$Y"; else fail "window ${WIDTH}x${HEIGHT}"; fi
normal_width=$WIDTH normal_height=$HEIGHT
normal_size() { [ "$WIDTH" -eq "$normal_width" ] && [ "$HEIGHT" -eq "$normal_height" ]; }  # the size place last read

# The window names its desktop entry: WM_CLASS is the entry's StartupWMClass, so docks and task
# lists put the window under the entry's icon. The window manager gets the icon at every size.
entry=$(echo "$build_dir"/packaging/*.desktop)
wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
if [ -n "$wm_class" ] && xdotool search --onlyvisible --class "^$wm_class\$" | grep -qx "$wid"; then
  pass "WM_CLASS is $wm_class, as ${entry##*/} says"
else fail "WM_CLASS: $(xprop -id "$wid" WM_CLASS), StartupWMClass '$wm_class' in $entry"; fi
icon_sizes=$(xprop -len 100000000 -id "$wid" _NET_WM_ICON | grep -ao 'Icon ([0-9]* x [0-9]*)' | tr -dc '0-9x\n' | sort -n | tr '\n' ' ')
if [ "$icon_sizes" = "16x16 22x22 24x24 32x32 48x48 64x64 128x128 256x256 " ]; then pass "icon sizes $icon_sizes"
else fail "icon sizes: $icon_sizes"; fi

# Alt+Space as soon as the window is up: the system menu drops from the title bar, under the icon.
xdotool key alt+space
settle
MENU_X=-1 MENU_Y=-1
menu_place
if near "$MENU_X" $((X + 10)) && near "$MENU_Y" $((Y + 29)); then pass "the system menu drops under the icon"
else fail "system menu at $MENU_X,$MENU_Y, expected about $((X + 10)),$((Y + 29))"; fi
shot menu-at-start
xdotool key Escape
settle

# The border is fixed: the window manager's resize gesture (Alt and the right button, dragged from
# near the bottom-right corner) leaves the window as it is.
resize_gesture() {
  xdotool mousemove "$1" "$2" keydown alt mousedown 3
  for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- "$3" "$3"; sleep 0.05; done
  xdotool mouseup 3 keyup alt
  settle
}
resize_gesture $((X + WIDTH - 20)) $((Y + HEIGHT - 20)) 15
place
if normal_size; then pass "Alt+right-drag leaves the size"
else fail "Alt+right-drag resized the window to ${WIDTH}x${HEIGHT}"; fi
shot resize-attempt

# Dragging the title bar moves the window with the pointer.
x0=$X y0=$Y
title 250
xdotool mousedown 1
for _ in 1 2 3 4 5 6 7 8; do xdotool mousemove_relative -- 10 7; sleep 0.05; done
xdotool mouseup 1
settle
place
if near "$X" $((x0 + 80)) && near "$Y" $((y0 + 56)); then pass "drag moves the window to $X,$Y"
else fail "drag: window at $X,$Y, expected about $((x0 + 80)),$((y0 + 56))"; fi
shot drag

# Resting on a caption button shows its hint.
before=$(windows)
xdotool mousemove $((X + WIDTH - 60)) $((Y + 14))  # the maximize button
sleep 2
if [ "$(windows)" -gt "$before" ]; then pass "resting on a caption button shows its hint"
else fail "no hint on the maximize button"; fi
shot hint
title 250
settle

# A double click on the title bar maximizes, another restores.
xdotool click --repeat 2 --delay 80 1
settle 1
place
if [ "$WIDTH" -eq 800 ] && [ "$HEIGHT" -eq 600 ]; then pass "double click maximizes"; else fail "double click: ${WIDTH}x${HEIGHT}"; fi
shot maximized
xdotool mousemove 300 10 click --repeat 2 --delay 80 1
settle 1
place
if normal_size; then pass "double click restores"
else fail "second double click: ${WIDTH}x${HEIGHT}"; fi

# The resize gesture on the maximized window restores it, at its own size.
title 250
xdotool click --repeat 2 --delay 80 1
settle 1
resize_gesture 700 500 -15
place
if normal_size; then pass "Alt+right-drag when maximized restores the own size"
else fail "Alt+right-drag when maximized: ${WIDTH}x${HEIGHT}"; fi
shot resize-attempt-maximized

# The system menu: Alt+Space, a right click on the title bar, a click on the icon; its items
# by their access keys.
xdotool key alt+space
expect_menu "Alt+Space" alt-space
xdotool key x  # Maximize
settle 1
place
if [ "$WIDTH" -eq 800 ]; then pass "menu Maximize"; else fail "menu Maximize: ${WIDTH}x${HEIGHT}"; fi

xdotool mousemove 300 10 click 3
expect_menu "right click" right-click
xdotool key r  # Restore
settle 1
place
if [ "$WIDTH" -eq "$normal_width" ]; then pass "menu Restore"; else fail "menu Restore: ${WIDTH}x${HEIGHT}"; fi

title 12
xdotool click 1
expect_menu "a click on the icon" icon
x0=$X y0=$Y
xdotool key m  # Move: the window follows the pointer until a click
settle
xdotool mousemove_relative -- 30 20
settle 0.3
xdotool mousemove_relative -- 30 20
settle 0.3
xdotool click 1
settle
place
if near "$X" $((x0 + 60)) && near "$Y" $((y0 + 40)); then pass "menu Move moves the window to $X,$Y"
else fail "menu Move: window at $X,$Y, expected about $((x0 + 60)),$((y0 + 40))"; fi

title 250
xdotool click 3
settle
xdotool key n  # Minimize
settle 1
if [ "$(windows)" -eq 0 ]; then pass "menu Minimize"; else fail "menu Minimize: still shown"; fi
xdotool windowactivate --sync "$wid" 2>/dev/null  # as a click in a task list would
settle
if [ "$(windows)" -ge 1 ]; then pass "restored from the task list"; else fail "not shown again"; fi

# The close box ends the program with status 0.
place
xdotool mousemove $((X + WIDTH - 20)) $((Y + 14)) click 1
expect_exit_zero "$pid" "the close box"

# So does the system menu's Close.
start
xdotool key alt+space
settle
xdotool key c
expect_exit_zero "$pid" "the system menu's Close"

# The keyboard: the focus starts on the encrypt button. Tab, Tab reaches the key box; Enter there
# presses nothing; Shift+Tab twice goes back to the encrypt button, where Enter encrypts into the
# result box, and so does keypad Enter after Ctrl+Z in the result box has brought the prompt back.
result_box() { import -window "$wid" -crop 480x100+10+230 +repage "$shots/$1.png"; }
same() { [ "$(compare -metric AE "$shots/$1.png" "$shots/$2.png" null: 2>&1)" = 0 ]; }
start
result_box result-before
xdotool key Tab Tab
xdotool type --delay 50 'key'
xdotool key Return
settle
result_box result-enter-in-key-box
if same result-before result-enter-in-key-box; then pass "Enter in the key box presses nothing"
else fail "Enter in the key box changed the result box"; fi
xdotool key shift+Tab shift+Tab Return
settle
result_box result-enter
if same result-before result-enter; then fail "Enter on the focused encrypt button: no result"
else pass "Enter on the focused encrypt button encrypts"; fi
shot enter
xdotool key Tab Tab Tab ctrl+z  # in the result box, the prompt back
settle
result_box result-undone
xdotool key shift+Tab shift+Tab shift+Tab KP_Enter
settle
result_box result-keypad-enter
if same result-enter result-keypad-enter && ! same result-undone result-keypad-enter; then
  pass "keypad Enter on the focused encrypt button encrypts"
else fail "keypad Enter on the focused encrypt button"; fi
xdotool key alt+F4
expect_exit_zero "$pid" "Alt+F4"

# A message box opens centred over the window (Qt's idea of where the frameless window is must
# follow the window manager's): decrypting what is no hex says so.
start
place
xdotool mousemove $((X + 200)) $((Y + 290)) click 1 key ctrl+a type 'zz'
xdotool mousemove $((X + 296)) $((Y + 205)) click 1  # the decrypt button
settle
menu_place
shot message-box
# (Qt centres the box's frame, the window manager's title bar included: 40 pixels of room.)
if near $((MENU_X + MENU_WIDTH / 2)) $((X + WIDTH / 2)) 40 && near $((MENU_Y + MENU_HEIGHT / 2)) $((Y + HEIGHT / 2)) 40; then
  pass "the message box opens over the window"
else fail "the message box opens at $MENU_X,$MENU_Y (${MENU_WIDTH}x$MENU_HEIGHT), not over the window at $X,$Y"; fi
xdotool key Return alt+F4
expect_exit_zero "$pid" "after the message box"

# The look: the skin gives every colour, so a dark desktop theme changes no pixel of the window.
for theme in Adwaita Adwaita:dark; do
  start QT_QPA_PLATFORMTHEME=gtk3 GTK_THEME="$theme"
  import -window "$wid" "$shots/theme-$theme.png"
  xdotool key alt+F4
  expect_exit_zero "$pid" "the window under the $theme theme"
done
differing=$(compare -metric AE "$shots/theme-Adwaita.png" "$shots/theme-Adwaita:dark.png" null: 2>&1 || true)
if [ "$differing" = 0 ]; then pass "the window looks the same under a light and a dark gtk3 theme"
else fail "$differing pixels differ between the light and the dark gtk3 theme"; fi

echo "Screenshots in $shots"
finish "caption test" "The skinned title bar works under openbox."
