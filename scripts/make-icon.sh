#!/usr/bin/env bash
# Regenerates the program icon from its drawing: app/resources/quorvel.svg -> quorvel.ico (one 24x24
# image, 256-colour palette, 1-bit transparency mask) and quorvel.png (the same pixels, for Qt).
# Both outputs are committed, so building never needs these tools.
# Needs rsvg-convert (Debian: librsvg2-bin) and ImageMagick's convert (Debian: imagemagick).
set -euo pipefail

resources="$(cd "$(dirname "$0")/../app/resources" && pwd)"
rendered="$(mktemp --suffix=.png)"
trap 'rm -f "$rendered"' EXIT

rsvg-convert --width 24 --height 24 "$resources/quorvel.svg" --output "$rendered"

# An 8-bit icon has no alpha channel, only a mask: each pixel is either drawn or transparent.
# -strip and the excluded chunks keep the output byte-identical from run to run.
convert "$rendered" -channel A -threshold 50% +channel -colors 256 -strip \
    -write "ico:$resources/quorvel.ico" \
    -define png:exclude-chunks=date,time "png8:$resources/quorvel.png"

echo "wrote $resources/quorvel.ico and $resources/quorvel.png"
