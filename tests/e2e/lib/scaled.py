"""A screenshot of the frame shown in a window of any size, against the 800 x 600 frame's:
the frame placed in its shape, centred, black bars beside it, each window pixel showing
the frame pixel its left and top edges fall in (the nearest neighbour), outside the
texts' rows.

Usage: scaled.py FRAME.ppm WINDOW.ppm TEXT_ROWS"""
import sys

import ppm


def placed(frame_width, frame_height, width, height):
    """Where the frame stands in a width x height window: x, y, width, height."""
    if width * frame_height <= height * frame_width:
        shown_width, shown_height = width, width * frame_height // frame_width
    else:
        shown_width, shown_height = height * frame_width // frame_height, height
    return (width - shown_width) // 2, (height - shown_height) // 2, shown_width, shown_height


def main():
    frame_path, window_path, text_rows = sys.argv[1], sys.argv[2], int(sys.argv[3])
    fw, fh, frame = ppm.read(frame_path)
    ww, wh, window = ppm.read(window_path)
    px, py, pw, ph = placed(fw, fh, ww, wh)
    lit = 0
    for y in range(wh):
        row = window[y * ww * 3:(y + 1) * ww * 3]
        inside_y = py <= y < py + ph
        source_y = (y - py) * fh // ph if inside_y else -1
        for x in range(ww):
            got = tuple(row[x * 3:x * 3 + 3])
            if not inside_y or not px <= x < px + pw:
                if got != (0, 0, 0):
                    sys.exit(f"FAIL: {window_path}: expected the bars outside the frame at "
                             f"({px}, {py}) {pw} x {ph} black, got ({x}, {y}) {got}")
                continue
            if source_y < text_rows:
                continue
            source_x = (x - px) * fw // pw
            at = (source_y * fw + source_x) * 3
            want = tuple(frame[at:at + 3])
            if got != want:
                sys.exit(f"FAIL: {window_path}: expected window pixel ({x}, {y}) to show frame "
                         f"pixel ({source_x}, {source_y}) {want}, got {got}")
            lit += got != (0, 0, 0)
    if lit < 600:
        sys.exit(f"FAIL: {window_path}: expected the flock's sprites in the scaled picture, got "
                 f"{lit} lit pixels")
    print(f"{window_path}: {ww} x {wh} shows the {fw} x {fh} frame at ({px}, {py}) {pw} x {ph} "
          f"by the nearest pixel, bars black, outside the texts' rows ({lit} lit pixels)")


if __name__ == "__main__":
    main()
