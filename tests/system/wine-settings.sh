# Wine as the Windows window's tests run it, sourced by them after they set `build`: Wine's prefix
# in the build folder, no Mono, Gecko or desktop menus, and the Chinese locale (Windows' ANSI code
# page 936), made in the build folder, for Wine only: the host tools keep their own. Gives `chinese`,
# the command prefix that runs a program in that locale.
# shellcheck shell=bash
# shellcheck disable=SC2154  # build: set by the test that sources this
export WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEPREFIX=$build/wine-prefix

locales=$build/locales
[ -f "$locales/zh_CN.UTF-8/LC_CTYPE" ] || {
    mkdir -p "$locales"
    localedef --no-archive --quiet -c -i zh_CN -f UTF-8 "$locales/zh_CN.UTF-8" || true
}
# shellcheck disable=SC2034  # read by the tests that source this
chinese=(env LOCPATH="$locales" LC_ALL=zh_CN.UTF-8)
