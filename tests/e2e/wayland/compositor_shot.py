"""compositor_shot.py SHOT.ppm OUT.ppm [SCALE]: finds the program's client area in a
screenshot of the whole compositor (the one 800 x 600 block of pure black, SCALE times
that on an output of that scale, which the desktop, the panel and the window's
decorations never show) with the kit's two text lines lit at its top left, writes it to
OUT.ppm and prints its top left corner "x y". Exits with status 1, saying what it found,
when there is none (the window has not shown a frame yet)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import ppm  # noqa: E402

SCALE = int(sys.argv[3]) if len(sys.argv) > 3 else 1
WIDTH, HEIGHT = 800 * SCALE, 600 * SCALE
# A row or column of the client area is black but for the sprites and the texts.
BLACK_SHARE = 0.5


width, height, pixels = ppm.read(sys.argv[1])
# One byte a pixel, 0 where it is black: the three channels OR-ed as big integers, so
# that a screen of millions of pixels takes no loop over them.
size = width * height
lit = (int.from_bytes(pixels[0::3], "big") | int.from_bytes(pixels[1::3], "big") |
       int.from_bytes(pixels[2::3], "big")).to_bytes(size, "big")
rows = [y for y in range(height) if lit[y * width:(y + 1) * width].count(0) >= WIDTH * BLACK_SHARE]
if not rows:
    print(f"no client area: no row of the {width} x {height} screen is mostly black")
    sys.exit(1)
top, bottom = rows[0], rows[-1] + 1
columns = [x for x in range(width)
           if lit[top * width + x:bottom * width:width].count(0) >= HEIGHT * BLACK_SHARE]
left, right = columns[0], columns[-1] + 1
if (right - left, bottom - top) != (WIDTH, HEIGHT):
    print(f"expected a black client area of {WIDTH} x {HEIGHT}, got {right - left} x "
          f"{bottom - top} at ({left}, {top})")
    sys.exit(1)
# The texts' lines: "FPS: n" in rows 0 to 12, the exit hint in rows 13 to 26, white.
TEXT_WIDTH, LINES, BRIGHT_MIN = 150 * SCALE, ((0, 13), (13, 27)), 10
for first, last in ((first * SCALE, last * SCALE) for first, last in LINES):
    bright = sum(1 for y in range(top + first, top + last) for x in range(left, left + TEXT_WIDTH)
                 if min(pixels[(y * width + x) * 3:(y * width + x) * 3 + 3]) >= 200)
    if bright < BRIGHT_MIN:
        print(f"a black client area at ({left}, {top}) without its text in rows {first} to "
              f"{last - 1}: {bright} white pixels, expected at least {BRIGHT_MIN}")
        sys.exit(1)
out = bytearray()
for y in range(top, bottom):
    out += pixels[(y * width + left) * 3:(y * width + right) * 3]
with open(sys.argv[2], "wb") as f:
    f.write(b"P6\n%d %d\n255\n" % (WIDTH, HEIGHT) + bytes(out))
print(left, top)
