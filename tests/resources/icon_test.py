#!/usr/bin/python3
"""The icon in the sizes desktops and Explorer ask for: a PNG of each
size under resources/icons/hicolor/NxN/apps (the size its folder names),
and the Windows icon with an image of each size, the 256-pixel one stored
as a PNG, as Windows keeps it.

usage: icon_test.py RESOURCES_ICONS_FOLDER
"""
import os
import struct
import sys

SIZES = (16, 24, 32, 48, 64, 128, 256)
PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"


def png_size(data):
    if data[:8] != PNG_SIGNATURE or data[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", data[16:24])


def main():
    folder = sys.argv[1]
    problems = []
    for size in SIZES:
        path = os.path.join(folder, "hicolor", f"{size}x{size}", "apps", "velmora-export.png")
        try:
            with open(path, "rb") as f:
                found = png_size(f.read())
        except OSError as error:
            problems.append(f"{path}: {error.strerror}")
            continue
        if found != (size, size):
            problems.append(f"{path}: {found}, expected a {size} x {size} PNG")

    path = os.path.join(folder, "velmora-export.ico")
    try:
        with open(path, "rb") as f:
            ico = f.read()
    except OSError as error:
        problems.append(f"{path}: {error.strerror}")
        ico = b""
    reserved, kind, count = struct.unpack_from("<HHH", ico, 0) if len(ico) >= 6 else (0, 0, 0)
    if (reserved, kind) != (0, 1):
        problems.append(f"{path}: not an icon file")
        count = 0
    sizes = []
    for i in range(count):
        width, height, _, _, _, _, length, offset = struct.unpack_from("<BBBBHHII", ico, 6 + 16 * i)
        width, height = width or 256, height or 256  # 0 stands for 256
        image = ico[offset:offset + length]
        if len(image) != length:
            problems.append(f"{path}: the {width} x {height} image is cut short")
        if image[:8] == PNG_SIGNATURE:
            if png_size(image) != (width, height):
                problems.append(f"{path}: the {width} x {height} entry holds a {png_size(image)} PNG")
        elif width == 256:
            problems.append(f"{path}: the 256 x 256 image is a bitmap, not a PNG")
        elif struct.unpack_from("<iI", image, 4) != (width, 2 * height):  # a bitmap's height counts its mask
            problems.append(f"{path}: the {width} x {height} entry holds another size of bitmap")
        sizes.append(width if width == height else (width, height))
    if sorted(sizes) != list(SIZES):
        problems.append(f"{path}: images of {sorted(sizes)}, expected {list(SIZES)}")

    for problem in problems:
        print(f"icon_test: {problem}", file=sys.stderr)
    if problems:
        sys.exit(1)
    print(f"icon_test: {len(SIZES)} PNGs and the Windows icon, each of {', '.join(map(str, SIZES))} pixels")


if __name__ == "__main__":
    main()
