"""desktop_window.py size TREE.json: prints the logical size "W H" of the program's
window in sway's tree (swaymsg -t get_tree), or nothing when it is not there.
desktop_window.py crop TREE.json SCALE SHOT.ppm OUT.ppm: the window's area of a
screenshot of sway's output (grim, in the output's pixels: the logical place and size
times SCALE) goes to OUT.ppm; prints its size in pixels "W H"."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "lib"))
import ppm  # noqa: E402


def window(tree_path):
    def walk(node):
        if node.get("app_id") == "flock" or (node.get("window_properties") or {}).get("class") == "flock":
            return node
        for child in node.get("nodes", []) + node.get("floating_nodes", []):
            found = walk(child)
            if found:
                return found
        return None

    with open(tree_path) as f:
        return walk(json.load(f))


def main():
    if len(sys.argv) == 3 and sys.argv[1] == "size":
        node = window(sys.argv[2])
        if node:
            print(node["rect"]["width"], node["rect"]["height"])
        return
    if len(sys.argv) != 6 or sys.argv[1] != "crop":
        sys.exit(__doc__)
    node = window(sys.argv[2])
    if not node:
        sys.exit("FAIL: no window of the program in sway's tree")
    scale = float(sys.argv[3])
    rect = node["rect"]
    left, top = round(rect["x"] * scale), round(rect["y"] * scale)
    width, height = round(rect["width"] * scale), round(rect["height"] * scale)
    shot_width, shot_height, pixels = ppm.read(sys.argv[4])
    if left < 0 or top < 0 or left + width > shot_width or top + height > shot_height:
        sys.exit(f"FAIL: the window at ({left}, {top}) {width} x {height} pixels is not within "
                 f"the {shot_width} x {shot_height} screenshot")
    out = bytearray()
    for y in range(top, top + height):
        out += pixels[(y * shot_width + left) * 3:(y * shot_width + left + width) * 3]
    with open(sys.argv[5], "wb") as f:
        f.write(b"P6\n%d %d\n255\n" % (width, height) + bytes(out))
    print(width, height)


if __name__ == "__main__":
    main()
