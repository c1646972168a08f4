#!/usr/bin/env python3
"""What the Wayland window tests see of a session: its windows and the pixels of its pictures.

  sway_view.py windows < TREE.json       each view of `swaymsg -t get_tree -r`, one a line:
                                         X Y WIDTH HEIGHT SHELL APP_ID TITLE (logical pixels)
  sway_view.py pixels PICTURE X,Y...     the colour of each pixel as RRGGBB, one a line (any
                                         picture Pillow reads: PPM from grim, PNG from a stream)
"""
import json
import sys


def views(node):
    if node.get("type") in ("con", "floating_con") and node.get("pid"):
        yield node
    for child in node.get("nodes", []) + node.get("floating_nodes", []):
        yield from views(child)


def windows():
    for view in views(json.load(sys.stdin)):
        rect = view["rect"]
        app_id = view.get("app_id") or view.get("window_properties", {}).get("class") or "-"
        print(rect["x"], rect["y"], rect["width"], rect["height"], view.get("shell", "-"), app_id, view.get("name") or "")


def pixels(picture, points):
    from PIL import Image

    with Image.open(picture) as image:
        rgb = image.convert("RGB")
        for point in points:
            x, y = (int(value) for value in point.split(","))
            if not (0 <= x < rgb.width and 0 <= y < rgb.height):
                sys.exit(f"sway_view.py: pixel {x},{y} lies outside the {rgb.width}x{rgb.height} picture")
            print("%02X%02X%02X" % rgb.getpixel((x, y)))


if __name__ == "__main__":
    if len(sys.argv) == 2 and sys.argv[1] == "windows":
        windows()
    elif len(sys.argv) >= 4 and sys.argv[1] == "pixels":
        pixels(sys.argv[2], sys.argv[3:])
    else:
        sys.exit(__doc__)
