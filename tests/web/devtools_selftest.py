"""The browser tests' harness, devtools.py, checked against a page of its own (selftest_page/) in
a headless Chromium: pixels, the PNG decoder, keys, the mouse, files in and out, and that closing
leaves nothing running. Run by run_devtools_selftest.sh."""

import base64
import os
import random
import struct
import tempfile
import urllib.request
import zlib

import devtools
from devtools import CTRL, SHIFT, Failure, expect_equal

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "selftest_page")
VIEWPORT = (320, 200)
CHOSEN = bytes(7 * i & 255 for i in range(600))  # every byte value, and longer than what S saves
SAVED = bytes(255 - i for i in range(256))       # what the page's S saves


def check_content_types():
    types = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript"}
    with tempfile.TemporaryDirectory() as folder:
        for extension in types:
            open(os.path.join(folder, f"file{extension}"), "wb").close()
        with devtools.serve_folder(folder) as site:
            for extension, expected in types.items():
                with urllib.request.urlopen(f"{site}/file{extension}") as response:
                    expect_equal(f"the Content-Type of a {extension} file", expected, response.headers["Content-Type"])
    print("ok: the server names the types of .wasm, .webmanifest and .js files as browsers expect")


def first_difference(expected, seen):
    """None, or where the images (rows of pixels) first differ, as a sentence."""
    sizes = [(len(rows[0]) if rows else 0, len(rows)) for rows in (expected, seen)]
    if sizes[0] != sizes[1]:
        return f"expected {sizes[0][0]}x{sizes[0][1]} pixels, saw {sizes[1][0]}x{sizes[1][1]}"
    for y, (expected_row, seen_row) in enumerate(zip(expected, seen)):
        for x, (want, got) in enumerate(zip(expected_row, seen_row)):
            if want != got:
                return f"pixel ({x}, {y}): expected {want}, saw {got}"
    return None


def check_pattern(page, site, scale):
    page.set_viewport(*VIEWPORT, scale)
    page.navigate(f"{site}/index.html")
    rect = page.evaluate("(({x, y, width, height}) => [x, y, width, height])"
                         "(document.querySelector('canvas').getBoundingClientRect())")
    # selftest.js draws this, one store pixel per device pixel.
    width, height = rect[2] * scale, rect[3] * scale
    pattern = [[(5 * x & 255, 9 * y & 255, x * y & 255) for x in range(width)] for y in range(height)]
    difference = first_difference(pattern, page.screenshot(*rect))
    if difference:
        raise Failure(f"screenshot of the canvas at {rect} at device scale factor {scale}: {difference}")
    print(f"ok: a screenshot at device scale factor {scale} gives the canvas's pixels exactly")


def check_fragment_navigation(page, site):
    page.navigate(f"{site}/index.html#fragment")
    expect_equal("location.hash after navigating to a fragment", "#fragment", page.evaluate("location.hash"))
    print("ok: navigating to a fragment of the same document returns without a load")


def png_file(width, height, colour_type, filtered_rows):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(filtered_rows))
            + chunk(b"IEND", b""))


def check_decoder(page):
    """decode_png against Chromium's own decoder, on rows of random bytes under each filter type:
    a mistake in any one filter spreads to the rows below."""
    generator = random.Random(1)
    width, height = 13, 15
    for colour_type, channels in ((2, 3), (6, 4)):
        rows = b"".join(bytes([y % 5]) + generator.randbytes(width * channels) for y in range(height))
        png = png_file(width, height, colour_type, rows)
        rgba = page.evaluate(f"decodePng('{base64.b64encode(png).decode()}')")
        chromium = [[tuple(rgba[4 * (y * width + x):][:3]) for x in range(width)] for y in range(height)]
        difference = first_difference(chromium, devtools.decode_png(png))
        if difference:
            raise Failure(f"decode_png of a PNG of colour type {colour_type}, unlike Chromium: {difference}")
    print("ok: decode_png reads RGB and RGBA under all five filter types as Chromium does")


def take_log(page):
    return page.evaluate("seen.splice(0)")


def check_keys(page):
    take_log(page)
    expected = []
    for name, (key, code, number, text) in devtools.KEYS.items():
        page.press(name)
        expected.append(f"keydown {key} {code} {number}")
        if text:  # a keypress carries the character's code
            expected.append(f"keypress {key} {code} {ord(text)}")
        expected.append(f"keyup {key} {code} {number}")
    expect_equal("the events of each key pressed alone", expected, take_log(page))
    page.press("z", CTRL)
    page.press("z", CTRL | SHIFT)
    expect_equal("the events of Ctrl+Z and Ctrl+Shift+Z", [
        "keydown Control ControlLeft 17 ctrl", "keydown z KeyZ 90 ctrl", "keyup z KeyZ 90 ctrl",
        "keyup Control ControlLeft 17",
        "keydown Control ControlLeft 17 ctrl", "keydown Shift ShiftLeft 16 ctrl shift",
        "keydown Z KeyZ 90 ctrl shift", "keyup Z KeyZ 90 ctrl shift",
        "keyup Shift ShiftLeft 16 ctrl", "keyup Control ControlLeft 17",
    ], take_log(page))
    print(f"ok: {len(devtools.KEYS)} keys and the Ctrl chords arrive as a keyboard sends them, typing only unmodified")


def check_mouse(page):
    """At a device scale factor of 2, where the protocol's wheel delta differs from the page's."""
    take_log(page)
    page.click(30, 20, "right")
    page.move(10, 10)
    page.press_button(10, 10, "left")
    page.press_button(11, 10, "right")
    page.release_button(12, 10, "left")
    page.move(40, 30)
    page.release_button(40, 30, "right")
    page.wheel(30, 20, -120)
    page.wheel(30, 20, 40)
    page.drag([(12, 12), (24, 12), (-30, 50)])
    expect_equal("the mouse events", [
        "mousemove 0 0 30 20", "mousedown 2 2 30 20", "mouseup 2 0 30 20",
        "mousemove 0 0 10 10", "mousedown 0 1 10 10", "mousedown 2 3 11 10", "mouseup 0 2 12 10",
        "mousemove 0 2 40 30", "mouseup 2 0 40 30",
        "wheel -120 30 20", "wheel 40 30 20",
        "mousemove 0 0 12 12", "mousedown 0 1 12 12", "mousemove 0 1 24 12", "mousemove 0 1 -30 50",
        "mouseup 0 0 -30 50",
    ], take_log(page))
    print("ok: moves, both buttons alone and together, wheel turns and a drag past the viewport arrive as sent")


def check_fallbacks(browser, page, site, folder):
    """With the pickers removed, L goes through the file input and S through a download."""
    page.remove_file_pickers()
    page.navigate(f"{site}/index.html")
    expect_equal("the pickers' types after remove_file_pickers", ["undefined", "undefined"],
                 page.evaluate("[typeof showOpenFilePicker, typeof showSaveFilePicker]"))
    chosen = os.path.join(folder, "chosen.bin")
    with open(chosen, "wb") as file:
        file.write(CHOSEN)
    page.intercept_file_choosers()
    page.press("l")
    page.answer_file_chooser(chosen)
    page.wait_for_value("loaded", list(CHOSEN), "the bytes L read through the file input")
    page.press("s")
    expect_equal("the download of S", ("saved.bin", SAVED), browser.wait_for_download())
    print("ok: a file given to the page's file input, and a download's name and bytes")


def check_private_pickers(page, site):
    # Added after remove_file_pickers' script, so it runs after it and the pickers are back.
    page.use_private_file_pickers("picked.bin")
    page.navigate(f"{site}/index.html")
    page.write_private_file("picked.bin", CHOSEN)
    page.press("l")
    page.wait_for_value("loaded", list(CHOSEN), "the bytes L read through the open picker")
    page.press("s")
    page.wait_for_value("saved", True, "whether S wrote through the save picker")
    expect_equal("the file S wrote through the save picker", SAVED, page.read_private_file("picked.bin"))
    print("ok: the pickers read and write a file of the Origin Private File System")


def running(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as file:
            return file.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except FileNotFoundError:
        return False


def naming(folder):
    """The live processes whose command line names FOLDER."""
    found = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as file:
                if folder.encode() in file.read() and running(pid):
                    found.add(int(pid))
        except FileNotFoundError:
            pass
    return found


def main():
    check_content_types()
    with tempfile.TemporaryDirectory() as folder, devtools.serve_folder(PAGE) as site:
        with devtools.Browser() as browser:
            page = browser.page()
            for scale in (1, 2):
                check_pattern(page, site, scale)
            check_fragment_navigation(page, site)
            check_decoder(page)
            # Before the pickers are removed: with them, L and S open nothing and download nothing.
            check_keys(page)
            check_mouse(page)
            check_fallbacks(browser, page, site, folder)
            check_private_pickers(page, site)
            started = browser.processes()
            missed = naming(browser.folder) - set(started)
            expect_equal("processes naming the browser's folder that processes() missed", set(), missed)
        expect_equal("the browser's processes still running after close", [], [p for p in started if running(p)])
        expect_equal("processes naming the browser's folder after close", set(), naming(browser.folder))
        expect_equal("whether the browser's folder is left after close", False, os.path.exists(browser.folder))
        print(f"ok: closing ended all {len(started)} of the browser's processes and removed its folder")
    print("PASS: the DevTools harness drives headless Chromium as devtools.py says")


if __name__ == "__main__":
    devtools.run_test(main)
