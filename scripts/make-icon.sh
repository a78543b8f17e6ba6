#!/usr/bin/env bash
# Makes the Windows icon ui/icons/velmora-export.ico from the 32 x 32 PNG:
# the drawing at 16, 32, 48 and 64 pixels, enlarged without blurring its
# pixels. Run it again (and commit the result) when the PNG changes.
set -euo pipefail
cd "$(dirname "$0")/.."
png=ui/icons/velmora-export.png
convert "$png" \
  \( -clone 0 -filter box -resize 16x16 \) \( -clone 0 \) \( -clone 0 -sample 48x48 \) \( -clone 0 -sample 64x64 \) \
  -delete 0 ui/icons/velmora-export.ico
identify ui/icons/velmora-export.ico
