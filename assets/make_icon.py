#!/usr/bin/env python3
"""Draws the program's icon from the agents' sprite art: three glowing bullets of the
sprite flying together, on a transparent square.

python3 make_icon.py png SIZE OUTPUT.png   the icon at SIZE x SIZE pixels
python3 make_icon.py cpp SIZE OUTPUT.inc   the same pixels as a C++ initialiser list of
                                           R, G, B, A bytes, rows top to bottom
python3 make_icon.py ico SIZES OUTPUT.ico  a Windows icon of the sizes (comma-separated,
                                           256 at most), the largest stored as PNG

The output is the same byte for byte on every run.
"""
import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_enemyBullet as sprite  # noqa: E402

# Bullets as (centre x, centre y, outer radius), in fractions of the icon's side, drawn
# in this order (the later over the earlier): the leader ahead, two following.
BULLETS = ((0.30, 0.68, 0.29), (0.72, 0.62, 0.22), (0.62, 0.26, 0.23))
# Samples per pixel along each axis.
SUBSAMPLES = 3
# Large icons have pixels enough for the glow; one sample each does.
LARGE_ICON = 64


def pixel(size, column, row):
    """Returns (red, green, blue, alpha) of one icon pixel, the bullets blended in
    order and averaged over the pixel's samples."""
    samples = 1 if size >= LARGE_ICON else SUBSAMPLES
    total = [0.0, 0.0, 0.0, 0.0]
    for sy in range(samples):
        for sx in range(samples):
            x = (column + (sx + 0.5) / samples) / size
            y = (row + (sy + 0.5) / samples) / size
            # Premultiplied colour of the bullets over transparency.
            colour = [0.0, 0.0, 0.0, 0.0]
            for cx, cy, radius in BULLETS:
                distance = math.hypot(x - cx, y - cy) / radius * sprite.OUTER_RADIUS
                red, green, blue, alpha = sprite.colour_at(distance)
                a = alpha / 255
                colour = [red / 255 * a + colour[0] * (1 - a),
                          green / 255 * a + colour[1] * (1 - a),
                          blue / 255 * a + colour[2] * (1 - a),
                          a + colour[3] * (1 - a)]
            for i in range(4):
                total[i] += colour[i]
    count = samples * samples
    alpha = total[3] / count
    if alpha <= 0:
        return (0, 0, 0, 0)
    return tuple(round(min(1.0, total[i] / count / alpha) * 255) for i in range(3)) + (
        round(alpha * 255),)


def rgba_rows(size):
    return [[pixel(size, column, row) for column in range(size)] for row in range(size)]


def png_bytes(size):
    return sprite.png_from_rows(size, size, rgba_rows(size))


def cpp_text(size):
    lines = ["// The program's icon, %d x %d R, G, B, A bytes, drawn by assets/make_icon.py."
             % (size, size)]
    for row in rgba_rows(size):
        lines.append(", ".join("%d" % value for colour in row for value in colour) + ",")
    return "\n".join(lines) + "\n"


def dib_bytes(size):
    """One icon image as Windows stores it: a BITMAPINFOHEADER of twice the height
    (colour and mask), 32-bit B, G, R, A rows bottom up, then the 1-bit mask, set where
    the pixel is fully transparent, each row padded to 32 bits."""
    rows = rgba_rows(size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    colour = bytearray()
    mask = bytearray()
    mask_row_bytes = (size + 31) // 32 * 4
    for row in reversed(rows):
        bits = bytearray(mask_row_bytes)
        for column, (red, green, blue, alpha) in enumerate(row):
            colour.extend((blue, green, red, alpha))
            if alpha == 0:
                bits[column // 8] |= 0x80 >> (column % 8)
        mask.extend(bits)
    return header + bytes(colour) + bytes(mask)


def ico_bytes(sizes):
    """A Windows icon holding each size; 256 x 256 as PNG, as Windows Vista and later
    read it, the others as bitmaps, which every reader of icons takes."""
    images = [png_bytes(size) if size >= 256 else dib_bytes(size) for size in sizes]
    out = bytearray(struct.pack("<HHH", 0, 1, len(sizes)))
    offset = 6 + 16 * len(sizes)
    for size, image in zip(sizes, images):
        side = 0 if size >= 256 else size
        out.extend(struct.pack("<BBBBHHII", side, side, 0, 0, 1, 32, len(image), offset))
        offset += len(image)
    for image in images:
        out.extend(image)
    return bytes(out)


if __name__ == "__main__":
    if len(sys.argv) != 4 or sys.argv[1] not in ("png", "cpp", "ico"):
        sys.exit(__doc__)
    kind, path = sys.argv[1], sys.argv[3]
    if kind == "ico":
        sizes = [int(value) for value in sys.argv[2].split(",")]
        if any(size < 1 or size > 256 for size in sizes):
            sys.exit("icon sizes run from 1 to 256")
        data = ico_bytes(sizes)
    else:
        size = int(sys.argv[2])
        data = png_bytes(size) if kind == "png" else cpp_text(size).encode()
    with open(path, "wb") as out:
        out.write(data)
