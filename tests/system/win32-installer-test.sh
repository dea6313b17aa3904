#!/usr/bin/env bash
# The Windows installer under Wine, silently both ways: /S installs quorvel.exe into Program Files,
# the Start-menu shortcut named in the user's language (Chinese here) and the entry in the list of
# installed programs; the uninstaller's /S takes all of it away again, leaving the Windows tree and
# the registry's programs list as they were.
#   tests/system/win32-installer-test.sh BUILD_DIR
set -euo pipefail

build=$(realpath "$1")
installer=$(echo "$build"/packaging/windows/quorvel-*-setup.exe)
work=$(mktemp -d)
# shellcheck source=tests/system/wine-settings.sh
source "$(dirname "$0")/wine-settings.sh"
trap 'wineserver -k 2> /dev/null || true; rm -rf "$work"' EXIT
fail() {
    echo "win32-installer-test: FAIL: $*" >&2
    exit 1
}

drive=$WINEPREFIX/drive_c
key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Quorvel'
# The files outside Wine's own folders, and the programs list.
state() {
    (cd "$drive" && find . -path ./windows -prune -o -path './users/*/Temp' -prune -o -path './users/*/AppData/Local/Temp' -prune -o -print | sort)
    "${chinese[@]}" wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall' 2> /dev/null | tr -d '\r'
}
[ -d "$WINEPREFIX" ] || wineboot --init > /dev/null 2>&1
state > "$work/before"

"${chinese[@]}" wine "$installer" /S
installed=$drive/Program\ Files/Quorvel
[ -f "$installed/quorvel.exe" ] || fail "no quorvel.exe in Program Files"
[ -f "$installed/uninstall.exe" ] || fail "no uninstaller"
shortcut=$drive/ProgramData/Microsoft/Windows/Start\ Menu/Programs/Quorvel字符串加密解密器.lnk
[ -f "$shortcut" ] || fail "no Start-menu shortcut named in Chinese: $(ls "$drive/ProgramData/Microsoft/Windows/Start Menu/Programs")"
"${chinese[@]}" wine reg query "$key" /v UninstallString > /dev/null 2>&1 || fail "no entry in the programs list"
cmp -s "$installed/quorvel.exe" "$build/win32/quorvel.exe" || fail "the installed quorvel.exe is not the one built"
echo "installed: quorvel.exe, uninstaller, shortcut '$(basename "$shortcut")', programs-list entry"

# The uninstaller runs from a copy of itself in the temporary folder; wait until it is done.
"${chinese[@]}" wine "C:\\Program Files\\Quorvel\\uninstall.exe" /S
for _ in $(seq 100); do [ -e "$installed" ] || break; sleep 0.2; done
wineserver -w
state > "$work/after"
diff -u "$work/before" "$work/after" || fail "the uninstaller left the differences above"
echo "uninstalled: nothing left behind"
