#!/usr/bin/env bash
# Makes the icon in the sizes desktops and Explorer ask for from the
# 32 x 32 drawing resources/icons/hicolor/32x32/apps/velmora-export.png:
# the PNGs of the other hicolor sizes (16, 24, 48, 64, 128 and 256 pixels)
# and the Windows icon resources/icons/velmora-export.ico with all of them.
# Made smaller with a box filter, larger without blurring its pixels. Run it
# again (and commit the result) when the drawing changes.
set -euo pipefail
cd "$(dirname "$0")/.."
icons=resources/icons
png=$icons/hicolor/32x32/apps/velmora-export.png
sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  [ "$size" -eq 32 ] && continue
  mkdir -p "$icons/hicolor/${size}x$size/apps"
  if [ "$size" -lt 32 ]; then scale=(-filter box -resize "${size}x$size"); else scale=(-sample "${size}x$size"); fi
  # -strip: no time or name inside, the same file from the same drawing.
  convert "$png" "${scale[@]}" -strip "$icons/hicolor/${size}x$size/apps/velmora-export.png"
done
images=()
for size in "${sizes[@]}"; do images+=("$icons/hicolor/${size}x$size/apps/velmora-export.png"); done
convert "${images[@]}" "$icons/velmora-export.ico"
# The 256-pixel image as the PNG itself, as Windows keeps it (ImageMagick
# stores a bitmap, a quarter of a megabyte in each program).
python3 - "$icons/velmora-export.ico" "$icons/hicolor/256x256/apps/velmora-export.png" <<'PY'
import struct, sys
ico_name, png_name = sys.argv[1:]
ico = open(ico_name, "rb").read()
png = open(png_name, "rb").read()
count = struct.unpack_from("<H", ico, 4)[0]
entries = [list(struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)) for i in range(count)]
images = [ico[e[7]:e[7] + e[6]] for e in entries]
for e, i in zip(entries, range(count)):
    if e[0] == 0 and e[1] == 0:  # 0 stands for 256
        e[6] = len(png)
        images[i] = png
offset = 6 + 16 * count
out = bytearray(struct.pack("<HHH", 0, 1, count))
for e, image in zip(entries, images):
    e[7] = offset
    offset += len(image)
    out += struct.pack("<BBBBHHII", *e)
for image in images:
    out += image
open(ico_name, "wb").write(out)
PY
identify "$icons/velmora-export.ico"
