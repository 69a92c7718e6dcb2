"""PNG files written byte by byte for the end-to-end tests, broken ones among them.

The scripts run their Python with PYTHONPATH set to this folder and import it."""

import struct
import zlib

SIGNATURE = b"\x89PNG\r\n\x1a\n"


def chunk(kind, body):
    """One chunk: length, type, body and the CRC of type and body."""
    data = kind + body
    return struct.pack(">I", len(body)) + data + struct.pack(">I", zlib.crc32(data))


def png(width, height, colour_type, depth, rows, extra=b"", interlace=0, level=9):
    """A PNG of the given filtered rows, with extra chunks between IHDR and IDAT."""
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    return (SIGNATURE + chunk(b"IHDR", header) + extra +
            chunk(b"IDAT", zlib.compress(rows, level)) + chunk(b"IEND", b""))
