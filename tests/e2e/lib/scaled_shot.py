#!/usr/bin/env python3
"""Checks screenshots of the program's window at any size against its frame.

scaled_shot.py scaled FRAME.ppm SHOT.ppm TEXT_WIDTH TEXT_HEIGHT
    SHOT, the client area of a window of any size, shows FRAME (a screenshot of the
    frame at its own size) in its shape, centred, black bars around it, each window
    pixel the frame pixel its left and top edges fall in (nearest neighbour). The texts'
    box (TEXT_WIDTH x TEXT_HEIGHT frame pixels at the top left) is drawn at the window's
    scale by the font, so it is left out of the comparison; each of its two lines must
    show white text there instead.
scaled_shot.py blocks SHOT.ppm FACTOR OUT.ppm TEXT_WIDTH TEXT_HEIGHT
    SHOT shows a frame FACTOR times its size in each direction, every frame pixel as a
    FACTOR x FACTOR square of one colour outside the texts' box (in frame pixels, drawn
    by the font at the window's scale); the frame, one pixel for each square, goes to OUT.
scaled_shot.py same A.ppm B.ppm
    A and B are the same picture, pixel for pixel.
"""
import sys

import ppm
from scaled import placed

# The rows of the frames-per-second readout, and below them the exit hint's, in frame
# pixels; each line shows at least this many white pixels.
READOUT_ROWS = 13
BRIGHT_PIXELS_MIN = 10


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


def first_showing(source, frame_size, shown_size):
    """The first window pixel (from the frame's edge) that shows frame pixel source."""
    return -(-source * shown_size // frame_size)


def scaled(frame_path, shot_path, text_width, text_height):
    frame_width, frame_height, frame = ppm.read(frame_path)
    width, height, shot = ppm.read(shot_path)
    left, top, shown_width, shown_height = placed(frame_width, frame_height, width, height)
    columns = [x * frame_width // shown_width for x in range(shown_width)]
    text_right = left + first_showing(text_width, frame_width, shown_width)
    text_bottom = top + first_showing(text_height, frame_height, shown_height)
    readout_bottom = top + first_showing(READOUT_ROWS, frame_height, shown_height)
    black = bytes(3)
    expected_rows = {}
    bright = [0, 0]
    for y in range(height):
        got = shot[y * width * 3:(y + 1) * width * 3]
        if y < top or y >= top + shown_height:
            want = black * width
        else:
            row = (y - top) * frame_height // shown_height
            if row not in expected_rows:
                source = frame[row * frame_width * 3:(row + 1) * frame_width * 3]
                expected_rows[row] = (black * left +
                                      b"".join(source[c * 3:c * 3 + 3] for c in columns) +
                                      black * (width - left - shown_width))
            want = expected_rows[row]
        start = 0
        if top <= y < text_bottom:
            # The texts' box: white text at the window's scale, compared no further.
            start = text_right
            line = 0 if y < readout_bottom else 1
            for x in range(left, text_right):
                if min(got[x * 3:x * 3 + 3]) >= 200:
                    bright[line] += 1
        if got[start * 3:] != want[start * 3:]:
            x = start + next(i for i in range(width - start)
                             if got[(start + i) * 3:(start + i) * 3 + 3] !=
                             want[(start + i) * 3:(start + i) * 3 + 3])
            where = "a bar" if not (left <= x < left + shown_width and
                                    top <= y < top + shown_height) else "the frame"
            fail(f"{shot_path}: at ({x}, {y}), in {where} of a {width} x {height} window "
                 f"(frame at {left}, {top}, {shown_width} x {shown_height}): expected "
                 f"{tuple(want[x * 3:x * 3 + 3])} (the frame scaled), got "
                 f"{tuple(got[x * 3:x * 3 + 3])}")
    for line, name in ((0, "frames-per-second readout"), (1, "exit hint")):
        if bright[line] < BRIGHT_PIXELS_MIN:
            fail(f"{shot_path}: expected the {name} to show at least {BRIGHT_PIXELS_MIN} white "
                 f"pixels at the window's scale, got {bright[line]}")
    print(f"{shot_path}: the {frame_width} x {frame_height} frame scaled into {width} x "
          f"{height} at ({left}, {top}), {shown_width} x {shown_height}, bars black; texts "
          f"lit ({bright} bright pixels per line)")


def blocks(shot_path, factor, out_path, text_width, text_height):
    width, height, shot = ppm.read(shot_path)
    if width % factor or height % factor:
        fail(f"{shot_path}: expected a picture a whole {factor} times a frame, got {width} x {height}")
    frame_width, frame_height = width // factor, height // factor
    out = bytearray()
    for row in range(frame_height):
        first = shot[row * factor * width * 3:(row * factor + 1) * width * 3]
        # The row as the frame's pixels, each widened to its square's width.
        pixels = [first[c * factor * 3:c * factor * 3 + 3] for c in range(frame_width)]
        widened = b"".join(pixel * factor for pixel in pixels)
        start = text_width * factor * 3 if row < text_height else 0
        for y in range(row * factor, (row + 1) * factor):
            line = shot[y * width * 3:(y + 1) * width * 3]
            if line[start:] != widened[start:]:
                x = next(i for i in range(start // 3, width)
                         if line[i * 3:i * 3 + 3] != widened[i * 3:i * 3 + 3])
                fail(f"{shot_path}: expected frame pixel ({x // factor}, {row}) shown as one "
                     f"{factor} x {factor} square of {tuple(widened[x * 3:x * 3 + 3])}, got "
                     f"{tuple(line[x * 3:x * 3 + 3])} at window pixel ({x}, {y})")
        out += b"".join(pixels)
    with open(out_path, "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (frame_width, frame_height) + bytes(out))
    print(f"{shot_path}: every frame pixel of {frame_width} x {frame_height} shown as a "
          f"{factor} x {factor} square outside the texts")


def same(first_path, second_path):
    width, height, first = ppm.read(first_path)
    other_width, other_height, second = ppm.read(second_path)
    if (width, height) != (other_width, other_height) or len(first) != len(second):
        fail(f"expected screenshots of one size, got {width} x {height} and "
             f"{other_width} x {other_height}")
    if first == second:
        print(f"{first_path} and {second_path}: {width * height} pixels alike")
        return
    differing = [i // 3 for i in range(0, len(first), 3) if first[i:i + 3] != second[i:i + 3]]
    y, x = divmod(differing[0], width)
    fail(f"expected {first_path} to show {second_path}'s picture, got {len(differing)} "
         f"differing pixels, first at ({x}, {y}): {tuple(first[differing[0] * 3:differing[0] * 3 + 3])} "
         f"against {tuple(second[differing[0] * 3:differing[0] * 3 + 3])}")


def main():
    if len(sys.argv) == 6 and sys.argv[1] == "scaled":
        scaled(sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]))
    elif len(sys.argv) == 7 and sys.argv[1] == "blocks":
        blocks(sys.argv[2], int(sys.argv[3]), sys.argv[4], int(sys.argv[5]), int(sys.argv[6]))
    elif len(sys.argv) == 4 and sys.argv[1] == "same":
        same(sys.argv[2], sys.argv[3])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
