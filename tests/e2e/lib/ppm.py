"""Binary 8-bit PPM screenshots (P6, as xwd and weston-screenshooter give them after
convert), as the end-to-end checks read them."""
import sys


def read(path):
    """Returns width, height and the pixels' bytes (R, G, B each) of the PPM at path;
    exits saying why when it is not an 8-bit binary PPM."""
    with open(path, "rb") as f:
        data = f.read()
    fields = []
    at = 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or fields[3] != b"255":
        sys.exit(f"{path}: expected an 8-bit binary PPM, got {fields[0]!r} {fields[3]!r}")
    return int(fields[1]), int(fields[2]), data[at + 1:]
