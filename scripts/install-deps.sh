#!/usr/bin/env bash
# Installs the Debian 12 packages that building and running the two programs need (make run), and
# with --with-tests what the tests, benchmarks and the package need too (make test), if any is
# missing. As root it runs apt-get; otherwise it prints the exact command and stops.
set -euo pipefail

packages=(
  g++ cmake ninja-build make pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev     # the window
  libxcb1-dev libxcb-ewmh-dev                   # the skinned title bar asks X11 window managers to move the window
  fonts-wqy-microhei                            # CJK captions on systems without Chinese fonts
  qt6-translations-l10n                         # Qt's own texts in the user's language
  libattr1-dev                                  # quorvel-cli -o carries a replaced file's extended attributes over
)
peer=(libssl-dev openssl)                       # OpenSSL's DES: the tests' and fuzz targets' independent peer
for option in "$@"; do
  case "$option" in
    --with-tests)
      packages+=(
        libgtest-dev libgmock-dev libbenchmark-dev    # tests and benchmarks
        "${peer[@]}"
        valgrind                                      # checks that the bulk DES engine is constant-time
        bash-completion zsh fish                      # quorvel-cli's shell completions, tried in each shell
        locales                                       # localedef: the command-line tests' Chinese, Shift_JIS, Latin-1, KOI8-R terminals
        acl                                           # setfacl: the tests give a replaced file an access list
        dpkg-dev desktop-file-utils appstream lintian # the Debian package and its checks
      ) ;;
    --with-screenshot) packages+=(xvfb xauth imagemagick openbox xdotool x11-utils) ;;  # also the title bar test
    --with-icon) packages+=(librsvg2-bin imagemagick) ;;  # scripts/make-icon.sh draws the icons from the SVG
    # The window as on a Linux desktop: a dark gtk3 theme, screen readers' AT-SPI bus (pyatspi
    # drives the window through it), native Wayland (weston headless, Qt's Wayland platform).
    --with-desktop) packages+=(qt6-gtk-platformtheme gnome-themes-extra at-spi2-core python3-pyatspi dbus
                               weston qt6-wayland) ;;
    --with-bench)  # the command-line benchmark's peers; npm for crypto-js, unless node came with it
      packages+=(xxd nodejs time bc python3-pycryptodome)
      command -v npm > /dev/null || packages+=(npm) ;;
    --with-fuzz) packages+=(clang libclang-rt-14-dev "${peer[@]}") ;;   # libFuzzer and clang's sanitizers
    --with-lint) packages+=(clang-format clang-tidy shellcheck git) ;;  # scripts/lint.sh's checks
    # Windows as the reference: the cross compiler, GoogleTest's sources for it, Wine to run the
    # tests; python3 for codepage/generator, which makes the code-page tables from Windows' answers;
    # NSIS for the installer; the native window driven in Xvfb and openbox with xdotool, its text
    # through the clipboard (xclip), its screenshot (ImageMagick), Chinese glyphs and a Chinese locale.
    --with-windows) packages+=(g++-mingw-w64-x86-64 gcc-mingw-w64-x86-64 googletest wine wine64 python3 nsis
                               xvfb xauth openbox xdotool xclip x11-utils imagemagick fonts-wqy-microhei
                               locales) ;;
    *) echo "install-deps.sh: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

command="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends ${missing[*]}"
if [ "$(id -u)" -ne 0 ]; then
  echo "Missing packages: ${missing[*]}" >&2
  echo "Install them as root, then run make again:" >&2
  echo "  sudo sh -c '$command'" >&2
  exit 1
fi
echo "Installing: ${missing[*]}"
sh -c "$command"
