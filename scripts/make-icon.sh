#!/usr/bin/env bash
# Regenerates the program icon from its drawing, app/resources/quorvel.svg:
# - quorvel.ico and quorvel.png: the design's small icon, one 24x24 image with a 256-colour palette
#   and a 1-bit transparency mask (the .ico for Windows, the same pixels as PNG for Qt);
# - icons/quorvel-N.png: the same drawing at the other usual sizes, in full colour and alpha, for
#   the window manager, task switchers and the desktop's icon theme;
# - quorvel-sizes.ico: all of them in one icon (the design's 24x24 among them), for the Windows
#   program, its Start-menu shortcut and the installer.
# The outputs are committed, so building never needs these tools.
# Needs rsvg-convert (Debian: librsvg2-bin) and ImageMagick's convert (Debian: imagemagick):
# scripts/install-deps.sh --with-icon.
set -euo pipefail

"$(dirname "$0")/install-deps.sh" --with-icon
resources="$(cd "$(dirname "$0")/../app/resources" && pwd)"
rendered="$(mktemp --suffix=.png)"
trap 'rm -f "$rendered"' EXIT
# -strip and the excluded chunks keep every output byte-identical from run to run.
reproducible=(-strip -define "png:exclude-chunks=date,time")

rsvg-convert --width 24 --height 24 "$resources/quorvel.svg" --output "$rendered"
# An 8-bit icon has no alpha channel, only a mask: each pixel is either drawn or transparent.
convert "$rendered" -channel A -threshold 50% +channel -colors 256 -strip \
    -write "ico:$resources/quorvel.ico" \
    "${reproducible[@]}" "png8:$resources/quorvel.png"
echo "wrote $resources/quorvel.ico and $resources/quorvel.png"

mkdir -p "$resources/icons"
for size in 16 22 32 48 64 128 256; do
  rsvg-convert --width "$size" --height "$size" "$resources/quorvel.svg" --output "$rendered"
  convert "$rendered" "${reproducible[@]}" "png32:$resources/icons/quorvel-$size.png"
done
echo "wrote $resources/icons/quorvel-{16,22,32,48,64,128,256}.png"

# 256x256 is stored as PNG inside the icon, as Windows expects.
convert "$resources/icons/quorvel-16.png" "$resources/quorvel.png" \
    "$resources"/icons/quorvel-{32,48,64,128,256}.png -strip "ico:$resources/quorvel-sizes.ico"
echo "wrote $resources/quorvel-sizes.ico"
