#!/usr/bin/env python3
"""What the Wayland window tests see of a session: sway's windows, and the pixels of pictures.

  window_view.py windows < TREE.json     each view of `swaymsg -t get_tree -r`, one a line:
                                         X Y WIDTH HEIGHT SHELL APP_ID TITLE (logical pixels)
  window_view.py pixels PICTURE X,Y...   the colour of each pixel as RRGGBB, one a line
  window_view.py black PICTURE           X Y WIDTH HEIGHT of the smallest rectangle that holds
                                         every pure black pixel: the editor's window, on a desktop
                                         with none of its own
  window_view.py crop PICTURE X Y WIDTH HEIGHT OUT.ppm
                                         that rectangle of the picture as a PPM file
Pictures are whatever Pillow reads: PPM from grim, PNG from a screen cast.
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


def opened(picture):
    from PIL import Image

    with Image.open(picture) as image:
        return image.convert("RGB")


def pixels(picture, points):
    rgb = opened(picture)
    for point in points:
        x, y = (int(value) for value in point.split(","))
        if not (0 <= x < rgb.width and 0 <= y < rgb.height):
            sys.exit(f"window_view.py: pixel {x},{y} lies outside the {rgb.width}x{rgb.height} picture")
        print("%02X%02X%02X" % rgb.getpixel((x, y)))


def black(picture):
    box = opened(picture).point(lambda value: 255 if value == 0 else 0).convert("L").point(
        lambda value: 255 if value == 255 else 0).getbbox()
    if box is None:
        sys.exit("window_view.py: no black pixel in " + picture)
    print(box[0], box[1], box[2] - box[0], box[3] - box[1])


def crop(picture, x, y, width, height, out):
    opened(picture).crop((x, y, x + width, y + height)).save(out, "PPM")


if __name__ == "__main__":
    arguments = sys.argv[1:]
    if arguments == ["windows"]:
        windows()
    elif len(arguments) >= 3 and arguments[0] == "pixels":
        pixels(arguments[1], arguments[2:])
    elif len(arguments) == 2 and arguments[0] == "black":
        black(arguments[1])
    elif len(arguments) == 7 and arguments[0] == "crop":
        crop(arguments[1], *(int(value) for value in arguments[2:6]), arguments[6])
    else:
        sys.exit(__doc__)
