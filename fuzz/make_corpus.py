"""Writes the fuzz targets' seed corpus (corpus/) and the regression cases that the
issue's descriptions and the fuzzers' findings give (regressions/): small files, each
one kind of PNG or one way of being broken. Run from anywhere: python3 fuzz/make_corpus.py.
The files are kept in the repository; this says how each was made."""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "e2e"))
from pngs import SIGNATURE, chunk, png  # noqa: E402


def rows(width, height, bytes_per_row, seed=7):
    out = bytearray()
    value = seed
    for _ in range(height):
        out.append(0)
        for _ in range(bytes_per_row):
            value = (value * 1103515245 + 12345) & 0x7FFFFFFF
            out.append(value >> 23)
    return bytes(out)


def raw_chunk(kind, body, length=None, crc=None):
    """A chunk whose length field or CRC may lie."""
    data = kind + body
    return (struct.pack(">I", len(body) if length is None else length) + data +
            struct.pack(">I", zlib.crc32(data) if crc is None else crc))


def header(width, height, depth, colour, interlace=0):
    return chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace))


W, H = 8, 6
text = chunk(b"tEXt", b"Comment\0made for the fuzzers")
seeds = {
    "grey1": png(W, H, 0, 1, rows(W, H, 1)),
    "grey8": png(W, H, 0, 8, rows(W, H, W)),
    "grey16_trns": png(W, H, 0, 16, rows(W, H, 2 * W), chunk(b"tRNS", b"\x00\x10")),
    "grey8_trns": png(W, H, 0, 8, rows(W, H, W), chunk(b"tRNS", b"\x00\x4d")),
    "grey_alpha8": png(W, H, 4, 8, rows(W, H, 2 * W)),
    "rgb8_gamma_text": png(W, H, 2, 8, rows(W, H, 3 * W),
                           chunk(b"gAMA", struct.pack(">I", 45455)) + text),
    "rgb16_srgb": png(W, H, 2, 16, rows(W, H, 6 * W), chunk(b"sRGB", b"\x00")),
    "rgba8": png(W, H, 6, 8, rows(W, H, 4 * W)),
    "rgba16": png(W, H, 6, 16, rows(W, H, 8 * W)),
    "palette4_trns": png(W, H, 3, 4, rows(W, H, W // 2),
                         chunk(b"PLTE", bytes(range(48))) + chunk(b"tRNS", b"\x00\x80")),
    "rgba8_interlaced": png(W, H, 6, 8, rows(W, H, 4 * W), interlace=1),
    "rgba8_ztxt_itxt": png(W, H, 6, 8, rows(W, H, 4 * W),
                           chunk(b"zTXt", b"Title\0\0" + zlib.compress(b"flock " * 20)) +
                           chunk(b"iTXt", b"Author\0\0\0\0\0someone")),
    "rgba8_two_idat": (SIGNATURE + header(W, H, 8, 6) +
                       chunk(b"IDAT", zlib.compress(rows(W, H, 4 * W))[:20]) +
                       chunk(b"IDAT", zlib.compress(rows(W, H, 4 * W))[20:]) +
                       chunk(b"IEND", b"")),
}
with open(os.path.join(HERE, "..", "assets", "enemyBullet.png"), "rb") as f:
    seeds["sprite"] = f.read()

sprite = seeds["sprite"]
grey = png(4, 4, 0, 8, rows(4, 4, 4), chunk(b"tRNS", b"\x00\x00"))
idat = grey.index(b"IDAT") - 4
regressions = {
    # stb_image failed the grey image with transparency whose image data chunk claims
    # gigabytes without a reason; the kit built a string from the null pointer.
    "grey_trns_idat_claims_gigabytes": grey[:idat] + struct.pack(">I", 0xFFFFFF00) + grey[idat + 4:],
    # A text chunk whose length runs far past the end: libpng warned, allocated it and
    # read stale chunk headers for ever.
    "text_claims_huge_length": (SIGNATURE + header(1, 1, 8, 0) +
                                raw_chunk(b"tEXt", b"a", length=0x7FFFFF00)),
    # A 33-byte GIF that made SDL_image allocate gigabytes; now refused as not a PNG.
    "gif_huge_screen": b"GIF89a" + struct.pack("<HH", 0xFFFF, 0xFFFF) + b"\xf7\x00\x00" +
                       b"\x2c" + struct.pack("<HHHH", 0, 0, 0xFFFF, 0xFFFF) + b"\x00\x02\x02\x44\x01\x00\x3b",
    # BMP and PPM headers stating huge sizes, decoded by SDL_image's other readers.
    "bmp_huge": b"BM" + struct.pack("<IHHI", 0, 0, 0, 54) +
                struct.pack("<IiiHHIIiiII", 40, 100000, 100000, 1, 32, 0, 0, 0, 0, 0, 0),
    "ppm_huge": b"P6\n60000 60000\n255\n" + bytes(16),
    # Chunk types of NUL and control bytes: an empty reason from stb_image, raw bytes in
    # the log.
    "chunk_type_nul": sprite[:33] + raw_chunk(b"\0\0\0\0", b"x") + sprite[33:],
    "chunk_type_controls": sprite[:33] + raw_chunk(b"\x1b\x07\xff\x1b", b"", crc=0) + sprite[33:],
    # No IEND, and a file that ends inside a chunk's length field.
    "no_iend": sprite[:sprite.index(b"IEND") - 4],
    "ends_in_chunk_header": sprite[:sprite.index(b"IEND") - 2],
}
# The project's sprite cut short after each of its chunks' parts.
for cut in (8, 12, 16, 33, 40, 60, len(sprite) - 1):
    regressions["sprite_cut_at_%d" % cut] = sprite[:cut]

for folder, files in (("corpus", seeds), ("regressions", regressions)):
    path = os.path.join(HERE, folder)
    os.makedirs(path, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(path, name + (".png" if data[:8] == SIGNATURE else ".bin")),
                  "wb") as f:
            f.write(data)
