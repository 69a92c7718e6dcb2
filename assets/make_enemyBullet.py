#!/usr/bin/env python3
"""Draws the agents' sprite, enemyBullet.png: a 16 x 16 glowing round bullet.

An opaque hot core, a rim whose alpha falls off towards the edge, and transparent
corners, so that every case of the alpha blend shows. The output is the same
byte for byte on every run: python3 make_enemyBullet.py [output.png]
"""
import math
import struct
import sys
import zlib

SIZE = 16
CORE_RADIUS = 3.0
OUTER_RADIUS = 7.5


def pixel(column, row):
    """Returns (red, green, blue, alpha) of one pixel."""
    return colour_at(math.hypot(column + 0.5 - SIZE / 2, row + 0.5 - SIZE / 2))


def colour_at(distance):
    """Returns (red, green, blue, alpha) at a distance in pixels from the centre."""
    if distance <= CORE_RADIUS:
        # White-hot centre fading to yellow at the core's edge.
        t = distance / CORE_RADIUS
        return (255, 255, round(235 - 120 * t), 255)
    if distance >= OUTER_RADIUS:
        return (0, 0, 0, 0)
    # The glow: yellow to deep orange, alpha from nearly opaque down to faint.
    t = (distance - CORE_RADIUS) / (OUTER_RADIUS - CORE_RADIUS)
    red = 255
    green = round(200 - 150 * t)
    blue = round(60 - 50 * t)
    alpha = round(250 * (1.0 - t) ** 1.5)
    return (red, green, blue, max(alpha, 1))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_from_rows(width, height, rows):
    """An 8-bit RGBA PNG of rows, each a list of (r, g, b, a) pixels."""
    raw = bytearray()
    for row in rows:
        raw.append(0)  # filter type None
        for colour in row:
            raw.extend(colour)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)  # 8-bit RGBA
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


def png_bytes():
    rows = [[pixel(column, row) for column in range(SIZE)] for row in range(SIZE)]
    return png_from_rows(SIZE, SIZE, rows)


if __name__ == "__main__":
    path = sys.argv[1] if len(sys.argv) > 1 else "enemyBullet.png"
    with open(path, "wb") as out:
        out.write(png_bytes())
