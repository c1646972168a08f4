"""The browser tests' harness, devtools.py, checked against a page of its own (selftest_page/) in
a headless Chromium: pixels, keys, the mouse, files in and out, the test probe,
and that neither closing nor the test's own death leaves anything running. Run by
run_devtools_selftest.sh."""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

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
    """None, or where the Pictures first differ, as a sentence."""
    if (expected.width, expected.height) != (seen.width, seen.height):
        return f"{seen.width}x{seen.height} pixels, not {expected.width}x{expected.height}"
    if expected.rgb == seen.rgb:
        return None
    at = next(i for i, (want, got) in enumerate(zip(expected.rgb, seen.rgb)) if want != got) // 3
    x, y = at % seen.width, at // seen.width
    return f"pixel ({x}, {y}) {seen.pixel(x, y)}, not {expected.pixel(x, y)}"


def check_pattern(page, site, scale):
    page.set_viewport(*VIEWPORT, scale)
    page.navigate(f"{site}/index.html")
    rect = page.evaluate("(({x, y, width, height}) => [x, y, width, height])"
                         "(document.querySelector('canvas').getBoundingClientRect())")
    # selftest.js draws this, one store pixel per device pixel.
    width, height = rect[2] * scale, rect[3] * scale
    pattern = devtools.Picture(width, height, bytes(
        value for y in range(height) for x in range(width) for value in (5 * x & 255, 9 * y & 255, x * y & 255)))
    page.until(lambda: page.screenshot(*rect), lambda shot: first_difference(pattern, shot),
               f"a screenshot of the canvas at {rect} at device scale factor {scale} to show its pattern")
    print(f"ok: a screenshot at device scale factor {scale} gives the canvas's pixels exactly")


def check_fragment_navigation(page, site):
    page.navigate(f"{site}/index.html#fragment")
    expect_equal("location.hash after navigating to a fragment", "#fragment", page.evaluate("location.hash"))
    print("ok: navigating to a fragment of the same document returns without a load")


def expect_log(page, what, expected):
    """The page's log of events holds EXPECTED; it is emptied for the next check."""
    page.wait_for_value("seen", expected, what)
    page.evaluate("seen.length = 0")


def check_keys(page):
    page.evaluate("seen.length = 0")
    expected = []
    for name, (key, code, number, text) in devtools.KEYS.items():
        page.press(name)
        expected.append(f"keydown {key} {code} {number}")
        if text:  # a keypress carries the character's code
            expected.append(f"keypress {key} {code} {ord(text)}")
        expected.append(f"keyup {key} {code} {number}")
    expect_log(page, "the events of each key pressed alone", expected)
    page.press("z", CTRL)
    page.press("z", CTRL | SHIFT)
    expect_log(page, "the events of Ctrl+Z and Ctrl+Shift+Z", [
        "keydown Control ControlLeft 17 ctrl", "keydown z KeyZ 90 ctrl", "keyup z KeyZ 90 ctrl",
        "keyup Control ControlLeft 17",
        "keydown Control ControlLeft 17 ctrl", "keydown Shift ShiftLeft 16 ctrl shift",
        "keydown Z KeyZ 90 ctrl shift", "keyup Z KeyZ 90 ctrl shift",
        "keyup Shift ShiftLeft 16 ctrl", "keyup Control ControlLeft 17",
    ])
    print(f"ok: {len(devtools.KEYS)} keys and the Ctrl chords arrive as a keyboard sends them, typing only unmodified")


def check_mouse(page):
    """At a device scale factor of 2, where the protocol's wheel delta differs from the page's."""
    page.evaluate("seen.length = 0")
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
    expect_log(page, "the mouse events", [
        "mousemove 0 0 30 20", "mousedown 2 2 30 20", "mouseup 2 0 30 20",
        "mousemove 0 0 10 10", "mousedown 0 1 10 10", "mousedown 2 3 11 10", "mouseup 0 2 12 10",
        "mousemove 0 2 40 30", "mouseup 2 0 40 30",
        "wheel -120 30 20", "wheel 40 30 20",
        "mousemove 0 0 12 12", "mousedown 0 1 12 12", "mousemove 0 1 24 12", "mousemove 0 1 -30 50",
        "mouseup 0 0 -30 50",
    ])
    print("ok: moves, both buttons alone and together, wheel turns and a drag past the viewport arrive as sent")


def check_probe(page):
    """What check_mouse left the browser (the selftest page cancels context menus, not wheel
    turns), and an error no script caught."""
    page.wait_for_value("testProbe.leftToBrowser()", ["wheel", "wheel"], "the events the page left to the browser")
    page.evaluate("setTimeout(() => { throw new Error('left uncaught'); })")
    page.wait_until("testProbe.errors", "(errors) => errors.some((error) => error.includes('left uncaught'))",
                    "the probe to report the error thrown")
    print("ok: the probe names the wheel turns the page left to the browser, and an uncaught error")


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


def check_death_of_the_test():
    """A test's process killed outright takes its browser with it."""
    here = os.path.dirname(os.path.abspath(__file__))
    holder = subprocess.Popen(
        [sys.executable, "-B", "-c", "import sys, devtools; browser = devtools.Browser(); "
         "print(browser.folder, flush=True); sys.stdin.read()"],
        cwd=here, stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        folder = holder.stdout.readline().strip()
    finally:
        holder.kill()
        holder.wait()
    expect_equal("whether the browser of the killed test started", True, bool(folder))
    deadline = time.monotonic() + devtools.WAIT_TIMEOUT_S
    while (left := naming(folder)) and time.monotonic() < deadline:
        time.sleep(0.05)
    shutil.rmtree(folder, ignore_errors=True)
    expect_equal("processes of the browser left running after its test was killed", set(), left)
    print("ok: the browser ends with the test's process, even when that is killed")


def main():
    check_content_types()
    check_death_of_the_test()
    with tempfile.TemporaryDirectory() as folder, devtools.serve_folder(PAGE) as site:
        with devtools.Browser() as browser:
            page = browser.page()
            for scale in (1, 2):
                check_pattern(page, site, scale)
            check_fragment_navigation(page, site)
            # Before the pickers are removed: with them, L and S open nothing and download nothing.
            check_keys(page)
            check_mouse(page)
            check_probe(page)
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
