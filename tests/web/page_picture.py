"""Makes the README's picture of the page: the site in headless Chromium at the viewport of a
1024x768 window, a level loaded with L and the preview of a kind under the pointer, cut to the
page's content with a margin of its background.

Usage: page_picture.py SITE LEVEL OUT.png
  SITE   the built site's folder (build-web/site)
  LEVEL  the level file to load (docs/sample.lvl)
"""

import os

import PIL.Image

import harness
from editor_session import Editor, expect_title
from page_texts import WINDOW_VIEWPORT

MARGIN = 16              # CSS pixels of the page's background around its content
PREVIEW = ("2", (5, 6))  # the key of the kind previewed, and the cell under the pointer


def main():
    site_folder, level_path, out = harness.command_line("SITE LEVEL OUT.png")
    with open(level_path, "rb") as file:
        level = file.read()
    name = os.path.basename(level_path)
    with harness.serve_folder(site_folder) as site, harness.open_browser("chromium") as browser:
        browser.use_private_file_pickers(name)
        editor = Editor(browser, site, 1, WINDOW_VIEWPORT)
        browser.write_private_file(name, level)
        editor.act("l")
        expect_title(browser, f"{name} — blockedit", f"L of {name}")
        key, cell = PREVIEW
        editor.act(key)
        browser.move(*editor.centre(*cell))
        left, top, right, bottom = browser.evaluate(
            "(({left, top, right, bottom}) => [left, top, right, bottom].map(Math.round))"
            "(document.querySelector('main').getBoundingClientRect())")
        page = browser.screenshot("html")
        x, y = max(0, left - MARGIN), max(0, top - MARGIN)
        picture = page.crop(x, y, min(page.width, right + MARGIN) - x, min(page.height, bottom + MARGIN) - y)
    image = PIL.Image.frombytes("RGB", (picture.width, picture.height), picture.rgb)
    # With no more than 256 colours (the blocks' and the text's greys), a palette holds them all.
    colours = image.getcolors(256)
    if colours is not None:
        index = {colour: at for at, (_, colour) in enumerate(colours)}
        pixels = (tuple(picture.rgb[at:at + 3]) for at in range(0, len(picture.rgb), 3))
        image = PIL.Image.frombytes("P", image.size, bytes(index[pixel] for pixel in pixels))
        image.putpalette([channel for _, colour in colours for channel in colour])
    # Replaced whole or not at all, as the editor saves a level.
    partial = f"{out}.partial"
    image.save(partial, format="PNG", optimize=True)
    os.replace(partial, out)
    print(f"{out}: {picture.width}x{picture.height}")


if __name__ == "__main__":
    harness.run_test(main)
