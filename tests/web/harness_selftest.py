"""The browser tests' harness (harness.py and the engine's driver) checked in one engine against a
page of its own (selftest_page/): pixels, keys, the mouse, files in and out, the test probe, and
that neither closing nor the test's own death leaves anything running.

Usage: harness_selftest.py ENGINE   (chromium, firefox or webkit)
"""

import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

import harness
from harness import expect_equal

PAGE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "selftest_page")
VIEWPORT = (480, 320)  # MiniBrowser's narrowest
CHOSEN = bytes(7 * i & 255 for i in range(600))  # every byte value, and longer than what S saves
SAVED = bytes(255 - i for i in range(256))       # what the page's S saves


def check_content_types():
    types = {".wasm": "application/wasm", ".webmanifest": "application/manifest+json", ".js": "text/javascript"}
    with tempfile.TemporaryDirectory() as folder:
        for extension in types:
            open(os.path.join(folder, f"file{extension}"), "wb").close()
        with harness.serve_folder(folder) as site:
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


def check_pattern(browser, site, ratio):
    browser.set_viewport(*VIEWPORT, ratio)
    browser.navigate(f"{site}/index.html")
    # selftest.js draws this, one store pixel per device pixel, over the canvas's 40 x 30 CSS pixels.
    width, height = round(40 * ratio), round(30 * ratio)
    pattern = harness.Picture(width, height, bytes(
        value for y in range(height) for x in range(width) for value in (5 * x & 255, 9 * y & 255, x * y & 255)))
    browser.until(lambda: browser.screenshot("canvas"), lambda shot: first_difference(pattern, shot),
                  f"a screenshot of the canvas at device pixel ratio {ratio} to show its pattern")
    print(f"ok: {browser.name}: a screenshot at device pixel ratio {ratio} gives the canvas's pixels exactly")


def expect_log(browser, what, expected):
    """The page's log of events holds EXPECTED, an entry repeated at once counted once (WebKit
    tells of the pointer that comes into the page twice); it is emptied for the next check."""
    browser.wait_for_value("seen.filter((entry, at) => entry !== seen[at - 1])", expected, what)
    browser.evaluate("seen.length = 0")


def check_keys(browser):
    """Every key the tests press (L and S do things on this page: check_fallbacks presses them),
    then the chords."""
    browser.evaluate("seen.length = 0")
    expected = []
    names = [name for name in harness.KEYS if name not in ("l", "s", *harness.MODIFIERS)]
    for name in names:
        key, code, number, _, _ = harness.KEYS[name]
        browser.press(name)
        expected += [f"keydown {key} {code} {number}", f"keyup {key} {code} {number}"]
    expect_log(browser, "the events of each key pressed alone", expected)
    browser.press("z", ["Control"])
    browser.press("z", ["Control", "Shift"])
    expect_log(browser, "the events of Ctrl+Z and Ctrl+Shift+Z", [
        "keydown Control ControlLeft 17 ctrl", "keydown z KeyZ 90 ctrl", "keyup z KeyZ 90 ctrl",
        "keyup Control ControlLeft 17",
        "keydown Control ControlLeft 17 ctrl", "keydown Shift ShiftLeft 16 ctrl shift",
        "keydown Z KeyZ 90 ctrl shift", "keyup Z KeyZ 90 ctrl shift",
        "keyup Shift ShiftLeft 16 ctrl", "keyup Control ControlLeft 17",
    ])
    print(f"ok: {browser.name}: {len(names)} keys and the Ctrl chords arrive as a keyboard sends them")


def check_mouse(browser):
    """At the last ratio check_pattern showed, the largest whole one: where it is not 1, DevTools'
    wheel delta differs from the page's."""
    browser.evaluate("seen.length = 0")
    browser.move(1, 1)
    browser.click(30, 20, "right")
    browser.move(10, 10)
    browser.press_button("left")
    browser.press_button("right")
    browser.release_button("left")
    browser.move(40, 30)
    browser.release_button("right")
    browser.wheel(30, 20, -120)
    browser.wheel(30, 20, 40)
    browser.drag([(12, 12), (24, 12), (100, 50)])
    expect_log(browser, "the mouse events", [
        "mousemove 0 1 1", "mousemove 0 30 20", "mousedown 2 2 30 20", "mouseup 2 0 30 20",
        "mousemove 0 10 10", "mousedown 0 1 10 10", "mousedown 2 3 10 10", "mouseup 0 2 10 10",
        "mousemove 2 40 30", "mouseup 2 0 40 30",
        "wheel -120 30 20", "wheel 40 30 20",
        "mousemove 0 12 12", "mousedown 0 1 12 12", "mousemove 1 24 12", "mousemove 1 100 50",
        "mouseup 0 0 100 50",
    ])
    print(f"ok: {browser.name}: moves, both buttons alone and together, wheel turns and a drag off the canvas "
          "arrive as sent")


def check_probe(browser):
    """What check_mouse left the browser (the page cancels context menus, not wheel turns), and an
    error no script caught."""
    browser.wait_for_value("testProbe.leftToBrowser().filter((left) => !left.startsWith('keydown'))",
                           ["wheel", "wheel"], "the mouse events the page left to the browser")
    browser.evaluate("setTimeout(() => { throw new Error('left uncaught'); })")
    browser.wait_until("testProbe.errors", "(errors) => errors.some((error) => error.includes('left uncaught'))",
                       "the probe to report the error thrown")
    print(f"ok: {browser.name}: the probe names the wheel turns the page left to the browser, and an uncaught error")


def check_fallbacks(browser, site, folder):
    """Without the pickers, L goes through the file input and S through a download."""
    if hasattr(browser, "remove_file_pickers"):
        browser.remove_file_pickers()
    browser.navigate(f"{site}/index.html")
    expect_equal("the pickers' types", ["undefined", "undefined"],
                 browser.evaluate("[typeof showOpenFilePicker, typeof showSaveFilePicker]"))
    chosen = os.path.join(folder, "chosen.bin")
    with open(chosen, "wb") as file:
        file.write(CHOSEN)
    browser.press("l")
    browser.give_file(chosen)
    browser.wait_for_value("loaded", list(CHOSEN), "the bytes L read through the file input")
    browser.press("s")
    expect_equal("the download of S", ("saved.bin", SAVED), browser.wait_for_download())
    print(f"ok: {browser.name}: a file given to the page's file input, and a download's name and bytes")


def check_private_pickers(browser, site):
    # Added after remove_file_pickers' script, so it runs after it and the pickers are back.
    browser.use_private_file_pickers("picked.bin")
    browser.navigate(f"{site}/index.html")
    browser.write_private_file("picked.bin", CHOSEN)
    browser.press("l")
    browser.wait_for_value("loaded", list(CHOSEN), "the bytes L read through the open picker")
    browser.press("s")
    browser.wait_for_value("saved", True, "whether S wrote through the save picker")
    expect_equal("the file S wrote through the save picker", SAVED, browser.read_private_file("picked.bin"))
    print(f"ok: {browser.name}: the pickers read and write a file of the Origin Private File System")


def running(pid):
    try:
        with open(f"/proc/{pid}/stat", "rb") as file:
            return file.read().rsplit(b")", 1)[1].split()[0] != b"Z"
    except FileNotFoundError:
        return False


def naming(folder):
    """The live processes whose command line or environment names FOLDER."""
    found = set()
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as command, open(f"/proc/{pid}/environ", "rb") as environment:
                if folder.encode() in command.read() + environment.read() and running(pid):
                    found.add(int(pid))
        except OSError:
            pass
    return found


def check_death_of_the_test(engine):
    """A test's process killed outright takes its browser with it."""
    holder = subprocess.Popen(
        [sys.executable, "-B", "-c", f"import sys, harness; browser = harness.open_browser({engine!r}); "
         "print(browser.folder, flush=True); sys.stdin.read()"],
        cwd=os.path.dirname(os.path.abspath(__file__)), stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
    try:
        folder = holder.stdout.readline().strip()
    finally:
        holder.kill()
        holder.wait()
    expect_equal("whether the browser of the killed test started", True, bool(folder))
    deadline = time.monotonic() + harness.WAIT_TIMEOUT_S
    while (left := naming(folder)) and time.monotonic() < deadline:
        time.sleep(0.05)  # for the kernel to end them
    shutil.rmtree(folder, ignore_errors=True)
    expect_equal("processes of the browser left running after its test was killed", set(), left)
    print(f"ok: {engine}: the browser ends with the test's process, even when that is killed")


def main():
    if len(sys.argv) != 2:
        print(f"usage: {sys.argv[0]} ENGINE", file=sys.stderr)
        sys.exit(2)
    engine = sys.argv[1]
    check_content_types()
    check_death_of_the_test(engine)
    with tempfile.TemporaryDirectory() as folder, harness.serve_folder(PAGE) as site:
        with harness.open_browser(engine) as browser:
            # At a whole ratio the canvas's 5 x 3 CSS pixels of offset are whole device pixels.
            for ratio in (ratio for ratio in browser.ratios if ratio == int(ratio)):
                check_pattern(browser, site, ratio)
            check_keys(browser)
            check_mouse(browser)
            check_probe(browser)
            check_fallbacks(browser, site, folder)
            if hasattr(browser, "use_private_file_pickers"):
                check_private_pickers(browser, site)
            started = browser.processes()
            missed = naming(browser.folder) - set(started)
            expect_equal("processes naming the browser's folder that processes() missed", set(), missed)
        expect_equal("the browser's processes still running after close", [], [p for p in started if running(p)])
        expect_equal("processes naming the browser's folder after close", set(), naming(browser.folder))
        expect_equal("whether the browser's folder is left after close", False, os.path.exists(browser.folder))
        print(f"ok: {browser.name}: closing ended all {len(started)} of the browser's processes and removed its folder")
    print(f"PASS: the browser tests' harness drives {browser.name} as harness.py says")


if __name__ == "__main__":
    harness.run_test(main)
