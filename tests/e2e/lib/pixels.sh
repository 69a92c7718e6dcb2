# What the screenshots show: the checks of the texts, the sprites, motion and colours.

# e2e_expect_motion: a second into the run and half a second later, the window shows
# the sprites both times (screenshots first and second) and the flock has moved.
e2e_expect_motion() {
  sleep 1
  e2e_screenshot first
  sleep 0.5
  e2e_screenshot second
  e2e_pixels sprites first second
  e2e_pixels field-differs first second
}

# e2e_wait_fps_change EARLY LATE [SECONDS]: screenshots LATE until the FPS readout in it
# differs from the one in the screenshot EARLY (taken before), for at most SECONDS (15
# unless given): the readout's refresh is awaited as such, not assumed by a moment in
# time, since on a loaded machine the first screenshot may come after the first rate.
e2e_wait_fps_change() {
  local tries limit="${3:-15}"
  for tries in $(seq $((limit * 4))); do
    e2e_screenshot "$2"
    (e2e_pixels fps-differs "$1" "$2") >/dev/null 2>&1 && return 0
    sleep 0.25
  done
  e2e_pixels fps-differs "$1" "$2"
  e2e_fail "expected the FPS readout to change within $limit s, got it the same"
}

# e2e_pixels CHECK NAME...: checks screenshots (by NAME) with the pixel checker
# below; it prints what it expected and what it got. CHECK is text-only, sprites,
# field-differs, fps-differs, or colours:R/G/B,... (only those colours outside the
# texts, each on at least 64 pixels). E2E_PRECISION ("R G B") widens the colours
# compared to a display's precision.
e2e_pixels() {
  local check="$1"
  shift
  local files=() name
  for name in "$@"; do files+=("$WORK/$name.ppm"); done
  PYTHONPATH="$E2E_LIB" python3 - "$check" "$E2E_TEXT_WIDTH" "$E2E_TEXT_HEIGHT" "${files[@]}" <<'EOF' ||
import os
import sys

import ppm

check, text_width, text_height = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
paths = sys.argv[4:]
# How far a shown channel may lie from the drawn one: 0 on a 24-bit display, one step
# of the display's own bits otherwise (8 for 5 bits, 4 for 6), from E2E_PRECISION.
tolerance = [int(v) for v in os.environ.get("E2E_PRECISION", "0 0 0").split()]
# A whole agent over black shows about 150 lit pixels, about 60 of them in the
# sprite's hot colours.
SPRITE_PIXELS_MIN = 300
LIT_PIXELS_PER_AGENT_MAX = 256
AGENTS = 20
MOVED_PIXELS_MIN = 100


def load(path):
    width, height, pixels = ppm.read(path)
    return width, height, pixels[0::3], pixels[1::3], pixels[2::3]


def in_text(x, y):
    return x < text_width and y < text_height


def fail(message):
    print(f"FAIL: {message}")
    sys.exit(1)


shots = [load(path) for path in paths]
for path, (width, height, *_rest) in zip(paths, shots):
    if (width, height) != (800, 600):
        fail(f"{path}: expected a client area of 800 x 600, got {width} x {height}")
width = 800

if check == "text-only":
    # Black everywhere but the two text lines; the text is white, so every lit
    # pixel is grey; each line shows bright glyph pixels.
    for path, (_w, _h, red, green, blue) in zip(paths, shots):
        stray = []
        coloured = []
        bright = [0, 0]
        for i, (r, g, b) in enumerate(zip(red, green, blue)):
            if not (r | g | b):
                continue
            y, x = divmod(i, width)
            if not in_text(x, y):
                stray.append((x, y, r, g, b))
            elif max(r, g, b) - min(r, g, b) > 8:
                coloured.append((x, y, r, g, b))
            elif min(r, g, b) >= 200:
                bright[0 if y < 13 else 1] += 1
        if stray:
            fail(f"{path}: expected black outside x < {text_width}, y < {text_height}, got "
                 f"{len(stray)} lit pixels, first (x, y, r, g, b) = {stray[0]}")
        if coloured:
            fail(f"{path}: expected white (grey-edged) text, got {len(coloured)} coloured "
                 f"pixels, first (x, y, r, g, b) = {coloured[0]}")
        for line, name in ((0, "FPS readout (rows 0 to 12)"), (1, "exit hint (rows 13 to 26)")):
            if bright[line] < 10:
                fail(f"{path}: expected the {name} to show at least 10 white pixels, "
                     f"got {bright[line]}")
        print(f"{path}: black except white text (bright pixels per line: {bright})")
elif check == "sprites":
    # Outside the text lines only sprites over black: lit pixels have the
    # sprite's colour order (red >= green >= blue), enough of them are hot, and
    # no more are lit than twenty sprites cover (a frame not cleared leaves trails).
    for path, (_w, _h, red, green, blue) in zip(paths, shots):
        lit = 0
        hot = 0
        wrong = []
        for i, (r, g, b) in enumerate(zip(red, green, blue)):
            if not (r | g | b):
                continue
            y, x = divmod(i, width)
            if in_text(x, y):
                continue
            lit += 1
            if r >= 128 and r - b >= 40:
                hot += 1
            if not (r + 2 + tolerance[0] >= g and g + 2 + tolerance[1] >= b):
                wrong.append((x, y, r, g, b))
        if lit > AGENTS * LIT_PIXELS_PER_AGENT_MAX:
            fail(f"{path}: expected at most {AGENTS * LIT_PIXELS_PER_AGENT_MAX} lit pixels "
                 f"(twenty sprites), got {lit}")
        if wrong:
            fail(f"{path}: expected sprite pixels with red >= green >= blue, got "
                 f"{len(wrong)} others, first (x, y, r, g, b) = {wrong[0]}")
        if hot < SPRITE_PIXELS_MIN:
            fail(f"{path}: expected at least {SPRITE_PIXELS_MIN} orange or yellow sprite "
                 f"pixels in the field, got {hot}")
        print(f"{path}: {hot} sprite-coloured pixels, {lit} lit pixels in the field")
elif check in ("field-differs", "fps-differs"):
    # Two screenshots differ in the field (the agents moved) or in the FPS
    # readout's rows (the rate was refreshed).
    (_w, _h, *first), (_w2, _h2, *second) = shots
    changed = 0
    for i in range(width * 600):
        y, x = divmod(i, width)
        wanted = (y < 13 and x < text_width) if check == "fps-differs" else not in_text(x, y)
        if wanted and (first[0][i], first[1][i], first[2][i]) != (
                second[0][i], second[1][i], second[2][i]):
            changed += 1
    needed = MOVED_PIXELS_MIN if check == "field-differs" else 1
    where = "in the field" if check == "field-differs" else "in the FPS readout"
    if changed < needed:
        fail(f"{paths[0]} and {paths[1]}: expected at least {needed} pixels {where} to "
             f"differ, got {changed}")
    print(f"{paths[0]} and {paths[1]}: {changed} pixels differ {where}")
elif check.startswith("colours:"):
    # A loaded image of known colours: outside the text lines every lit pixel has one
    # of them, and each shows on at least 64 pixels.
    allowed = [tuple(int(v) for v in c.split("/")) for c in check[len("colours:"):].split(",")]
    for path, (_w, _h, red, green, blue) in zip(paths, shots):
        counts = {colour: 0 for colour in allowed}
        stray = []
        for i, colour in enumerate(zip(red, green, blue)):
            if colour == (0, 0, 0):
                continue
            y, x = divmod(i, width)
            if in_text(x, y):
                continue
            near = [c for c in allowed
                    if all(abs(a - b) <= t for a, b, t in zip(c, colour, tolerance))]
            if near:
                counts[near[0]] += 1
            else:
                stray.append((x, y) + colour)
        if stray:
            fail(f"{path}: expected only the colours {allowed} outside the texts, got "
                 f"{len(stray)} other pixels, first (x, y, r, g, b) = {stray[0]}")
        few = [colour for colour, count in counts.items() if count < 64]
        if few:
            fail(f"{path}: expected at least 64 pixels of each of {allowed}, got {counts}")
        print(f"{path}: sprite colours {counts}")
else:
    fail(f"unknown check {check}")
EOF
    e2e_fail "the screenshot check '$check' failed (see above)"
}
