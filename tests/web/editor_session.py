"""The browser build of the editor in one engine, driven as a user would at each device pixel ratio
the engine shows: the page starts without a script error, its canvas focused at its size; kinds
picked by number keys, W, Q and the wheel, clicks, a right click and a drag past the canvas's edge,
and the canvas then shows what the Linux build's blockedit-level renders of the level that S saves,
pixel for pixel. S downloads the level; L through the file input loads it, a short file shows a
message that Escape and Return close without the editor seeing them, L still opens the file input
when the page is busy after the key press, and a file's name of 300 bytes loads and shows in the
title; undo and redo move the title. The wheel and the right button leave the browser nothing to
scroll or show, and the function keys stay the browser's. In Chromium, S and L also go through
the File System Access pickers; where the engine shows other ratios, the canvas follows a change
of ratio while it runs.

Usage: editor_session.py ENGINE SITE LEVEL_TOOL
  ENGINE      chromium, firefox or webkit
  SITE        the built site's folder, index.html at its root (build-web/site)
  LEVEL_TOOL  the Linux build's blockedit-level
"""

import math
import os
import subprocess
import sys
import tempfile

import harness
from harness import Failure, expect_equal

COLUMNS, ROWS = 14, 10
CELL = 24                     # grid pixels of a cell; the canvas shows each as k x k store pixels
LEVEL_SIZE = 564
VIEWPORT = (800, 600)         # CSS pixels; room around the canvas for a drag past its edges
PARKING = (13, 9)             # no placement reaches it: the preview waits there while pixels are read
WHEEL_NOTCH = 100             # deltaY of one notch
CANVAS = "document.querySelector('canvas')"
MODIFIERS = {"ctrl": "Control", "shift": "Shift"}
# Every event the page queued has been taken by a frame that is now on the canvas.
EDITOR_SETTLED = ("[blockeditPage.eventsQueued, blockeditPage.eventsShown]", "([queued, shown]) => shown >= queued")
# Keys whose frame opens a dialog: their effect shows once it is answered.
DIALOG_KEYS = {"l", "s"}
OPEN_MESSAGE = "document.querySelector('dialog[open]')"
# Firefox lets a page open its file input for 5 s after a key press; half a second here, so that
# a page that opens it late fails here rather than on a user's loaded machine. In milliseconds.
ENGINE_OPTIONS = {"firefox": {"preferences": {"dom.user_activation.transient.timeout": 500}}}
# The page is busy for a second right after the key press, as on a loaded machine: a frame that
# waits for the display's next refresh to read the key comes only after that.
BUSY_AFTER_NEXT_KEY = """addEventListener('keydown', () => {
    const end = performance.now() + 1000;
    while (performance.now() < end) {}
}, {once: true})"""
# Records the keys whose presses the page queues for the editor.
WATCH_QUEUED_PRESSES = """(() => {
    testProbe.pressesQueued = [];
    const push = blockeditPage.push;
    blockeditPage.push = function (event) {
        if (event.type === blockeditPage.eventKinds.keyDown) testProbe.pressesQueued.push(event.key);
        return push.call(this, event);
    };
})()"""
# The paths of the files the service worker keeps, sorted; the site's root is "./".
KEPT_FILES = """(async () => {
    const kept = [];
    for (const name of await caches.keys()) {
        for (const request of await (await caches.open(name)).keys()) {
            kept.push(new URL(request.url).pathname.slice(1) || './');
        }
    }
    return kept.sort();
})()"""
# A name of 300 bytes of UTF-8, longer than any a file system holds.
LONG_NAME = "level " + "\u00e9" * 145 + ".lvl"

# What the session leaves: (code, column, row) of each block, and one image pixel (u, v) of it
# with its colour, which tells the kind apart from its neighbours in the catalogue.
PLACED = [
    (110, 3, 1, (12, 12), (0x26, 0x60, 0xFF)),   # blue left arrow: one notch forward from the wall
    (50, 5, 1, (12, 12), (0xA5, 0xAC, 0xCB)),    # key 5: 1x1 sized block
    (100, 7, 1, (1, 12), (0xFF, 0xFF, 0xFF)),    # key 3: red left arrow, its head on the left
    (102, 9, 1, (1, 12), (0xFF, 0x00, 0x00)),    # W: red right arrow, no head on the left
    (100, 11, 1, (1, 12), (0xFF, 0xFF, 0xFF)),   # Q: red left arrow again
    (120, 13, 1, (12, 12), (0xFF, 0xB3, 0x2D)),  # key 4: yellow left arrow
    (210, 1, 3, (12, 12), (0xFF, 0xF8, 0x5A)),   # key 3, one notch back: blue flower
    (69, 5, 5, (100, 12), (0xA5, 0xAC, 0xCB)),   # Q from key 1: the 9x1 block, pulled back to fit
    (10, 2, 7, (12, 12), (0x94, 0xA2, 0xC8)),    # the drag's walls: its first cells,
    (10, 3, 7, (12, 12), (0x94, 0xA2, 0xC8)),
    (10, 0, 7, (12, 12), (0x94, 0xA2, 0xC8)),    # past the left edge,
    (10, 13, 7, (12, 12), (0x94, 0xA2, 0xC8)),   # and past the right edge
]
# Cells that stay black: the wall removed with the right button, the cell the drag jumped over,
# and the one left of the pulled-back 9x1 block.
EMPTY = [(1, 1), (1, 7), (4, 5)]


def expected_level():
    """The level file of PLACED: header 3, 0, 0, 0, then 4 bytes a cell, row by row, its first the
    code of the block whose top-left cell it is."""
    level = bytearray(LEVEL_SIZE)
    level[0] = 3
    for code, column, row, _, _ in PLACED:
        level[4 + 4 * (COLUMNS * row + column)] = code
    return bytes(level)


def expect_level(what, expected, seen):
    if len(seen) != len(expected):
        raise Failure(f"{what}: expected {len(expected)} bytes, saw {len(seen)}")
    differences = [f"byte {i} ({'header' if i < 4 else f'cell {(i - 4) // 4 % COLUMNS}, {(i - 4) // 4 // COLUMNS}'}): "
                   f"expected {want}, saw {got}" for i, (want, got) in enumerate(zip(expected, seen)) if want != got]
    if differences:
        raise Failure(f"{what}: " + "; ".join(differences[:8]))


def factor(ratio):
    """The whole enlargement at a device pixel ratio: twice the ratio, halves rounding down, at least 2."""
    return max(2, math.ceil(2 * ratio - 0.5))


class Editor:
    """The editor's page in BROWSER at one device pixel ratio, its canvas found and checked. Each
    input step returns once the editor has shown its effect."""

    def __init__(self, browser, site, ratio):
        self.browser, self.ratio, self.k = browser, ratio, factor(ratio)
        browser.set_viewport(*VIEWPORT, ratio)
        browser.navigate(f"{site}/index.html")
        browser.settled = EDITOR_SETTLED
        expect_equal("the number of canvases", 1, browser.evaluate("document.querySelectorAll('canvas').length"))
        # Input that comes before the editor listens is lost.
        browser.wait_for_value("blockeditPage.canvas !== null", True, "whether the editor listens to the page")
        browser.evaluate(WATCH_QUEUED_PRESSES)
        # The page's own size holds until the editor has sized it.
        store = [COLUMNS * CELL * self.k, ROWS * CELL * self.k]
        browser.wait_for_value(f"[{CANVAS}.width, {CANVAS}.height]", store, f"the canvas's store at ratio {ratio}")
        self.locate()
        expect_equal(f"the canvas's CSS size at ratio {ratio}", [s / ratio for s in store], self.size)
        expect_equal("the focused element once the editor runs", "CANVAS",
                     browser.evaluate("document.activeElement.tagName"))
        expect_title(browser, "blockedit", "loading the page")
        description = browser.evaluate("document.querySelector('meta[name=description]')?.content ?? ''")
        expect_equal("whether the page has a description for search engines", True, len(description) > 20)
        # Frames run and take input once the pointer brings the preview to its cell.
        self.expect_cells("the first kind's preview on the parking cell",
                          lambda shot: "black" if self.image_pixel(shot, *PARKING, 12, 12) == {(0, 0, 0)} else None)
        expect_equal("the script errors once the editor runs", [], browser.evaluate("testProbe.errors"))

    def locate(self):
        """Finds the canvas again: a download bar may have moved it."""
        self.left, self.top, *self.size = self.browser.evaluate(
            f"(({{x, y, width, height}}) => [x, y, width, height])({CANVAS}.getBoundingClientRect())")
        self.cell_css = CELL * self.k / self.ratio

    def centre(self, column, row):
        return self.left + (column + 0.5) * self.cell_css, self.top + (row + 0.5) * self.cell_css

    def act(self, *steps):
        """Runs each step (a key of harness.KEYS, perhaps after "ctrl+" and "shift+"; ("wheel",
        deltaY); ("left" or "right", column, row) for a click). Each step returns once its effect
        is shown, except L's and S's, which return once the page has their keys."""
        for step in steps:
            if isinstance(step, str):
                *held, name = step.split("+")
                self.browser.press(name, [MODIFIERS[modifier] for modifier in held], settle=name not in DIALOG_KEYS)
            elif step[0] == "wheel":
                self.browser.wheel(*self.centre(*PARKING), step[1])
            else:
                self.browser.click(*self.centre(*step[1:]), step[0])

    def snapshot(self):
        """The canvas's device pixels, with the preview on the parking cell."""
        self.browser.move(*self.centre(*PARKING))
        return self.browser.screenshot("canvas")

    def expect_cells(self, what, mismatch):
        """The snapshot once MISMATCH of it is None, taken again frame by frame until then."""
        return self.browser.until(self.snapshot, mismatch, f"{what} at ratio {self.ratio}")

    def differing_cells(self, before, after):
        """The cells, but the parking cell, where the Pictures BEFORE and AFTER differ."""
        side = CELL * self.k
        return [(column, row) for row in range(ROWS) for column in range(COLUMNS) if (column, row) != PARKING
                and any(before.span(column * side, y, side) != after.span(column * side, y, side)
                        for y in range(row * side, (row + 1) * side))]

    def expect_changed_cells(self, what, reference, changed):
        """The snapshot once exactly the cells CHANGED differ from REFERENCE, outside the parking cell."""
        def mismatch(shot):
            seen = self.differing_cells(reference, shot)
            return None if seen == changed else f"cells {seen} differ from {what}, not {changed}"
        return self.expect_cells(f"cells {changed} alone to differ from {what}", mismatch)

    def image_pixel(self, shot, column, row, u, v):
        """The colours of the k x k device pixels that show image pixel (U, V) of cell (COLUMN, ROW)."""
        x, y = CELL * self.k * column + self.k * u, CELL * self.k * row + self.k * v
        return {shot.pixel(x + i, y + j) for j in range(self.k) for i in range(self.k)}

    def mismatch(self, shot, pixels):
        """None when SHOT shows each (column, row, u, v, colour) of PIXELS, else the first that
        differs and what it shows instead."""
        for column, row, u, v, colour in pixels:
            seen = self.image_pixel(shot, column, row, u, v)
            if seen != {colour}:
                return f"image pixel ({u}, {v}) at cell ({column}, {row}) is {seen}, not {colour}"
        return None


def expect_title(browser, title, after):
    browser.wait_for_value("document.title", title, f"the title after {after}")


def place_session(editor):
    """The placements of PLACED and EMPTY, in the order a user would make them, and a function key
    between them, which is the browser's."""
    editor.act(("left", 1, 1))
    expect_title(editor.browser, "*blockedit", "the first click")
    editor.act(("wheel", -WHEEL_NOTCH), ("left", 3, 1), "5", ("left", 5, 1), "3", ("left", 7, 1),
               "w", ("left", 9, 1), "q", ("left", 11, 1), "F2", "4", ("left", 13, 1),
               "3", ("wheel", WHEEL_NOTCH), ("left", 1, 3), "1", "q", ("left", 12, 5), "1")
    # Past the edges the preview stays on the edge cell; the jump from (3, 7) skips (1, 7).
    y = editor.centre(0, 7)[1]
    right = editor.left + COLUMNS * editor.cell_css
    editor.browser.drag([editor.centre(2, 7), editor.centre(3, 7), (editor.left - 40, y), (right + 40, y)])
    # The right button removes only the block anchored under the pointer.
    editor.act(("right", 6, 5), ("right", 1, 1))
    expected = [(column, row, u, v, colour) for _, column, row, (u, v), colour in PLACED]
    expected += [(column, row, 12, 12, (0, 0, 0)) for column, row in EMPTY]
    return editor.expect_cells("the session's blocks, and black where none is",
                               lambda shot: editor.mismatch(shot, expected))


def expect_linux_render(editor, level, folder, level_tool):
    """The canvas shows what the Linux build draws of LEVEL at the same factor, but on the parking
    cell, which holds the preview that a rendered level does not."""
    level_path, picture_path = os.path.join(folder, "rendered.lvl"), os.path.join(folder, "rendered.png")
    with open(level_path, "wb") as file:
        file.write(level)
    subprocess.run([level_tool, "render", level_path, picture_path, "--scale", str(editor.k)], check=True)
    with open(picture_path, "rb") as file:
        rendered = harness.Picture.from_png(file.read())
    editor.expect_changed_cells(f"{os.path.basename(level_tool)} render", rendered, [])


def short_file_message(editor, short, closing_key, saved_grid):
    """L of the 563-byte file SHORT shows the message, which CLOSING_KEY closes; the editor sees
    no press of it, and the grid and the title stay."""
    browser = editor.browser
    editor.act("l")
    browser.give_file(short)
    message = f"({OPEN_MESSAGE}?.textContent ?? '')"
    browser.wait_for_value(f"{message}.includes('Level not loaded') && {message}.includes('short.lvl')", True,
                           "whether a dialog names the title 'Level not loaded' and short.lvl")
    browser.press(closing_key, settle=False)
    browser.wait_for_value(f"{OPEN_MESSAGE} === null", True, f"whether {closing_key} closed the message")
    browser.settle()
    expect_equal(f"the presses the editor was given, {closing_key} closing the message", [],
                 browser.evaluate("testProbe.pressesQueued.filter((key) => key === 'Escape' || key === 'Enter')"))
    editor.expect_changed_cells(f"the saved level after L of a 563-byte file, closed by {closing_key}", saved_grid, [])
    expect_title(browser, "level.lvl — blockedit", f"L of a short file, closed by {closing_key}")


def expect_left_to_the_browser(browser):
    """The page cancelled every wheel turn and context menu over its canvas, and every key but the
    function key and the Escape that closed a message (the dialog's own); and there was one of
    each, for these to say something."""
    seen = browser.evaluate("[...new Set(testProbe.cancellable.map((event) => event.type))].sort()")
    expect_equal("the kinds of cancellable events the session made", ["contextmenu", "keydown", "wheel"], seen)
    expect_equal("what the page left to the browser", ["keydown F2", "keydown Escape"],
                 browser.evaluate("testProbe.leftToBrowser()"))


def expect_site_kept_offline(browser, site_folder):
    """The service worker keeps every file of the site, but itself, for use offline."""
    files = ["./"] + [os.path.relpath(os.path.join(folder, name), site_folder)
                      for folder, _, names in os.walk(site_folder) for name in names]
    browser.wait_for_value(KEPT_FILES, sorted(set(files) - {"service_worker.js"}), "the files kept for use offline")


def session_through_fallbacks(engine, site, site_folder, ratio, folder, level_tool):
    """Without the pickers: S offers a download, L takes the file input. Returns the saved bytes."""
    with harness.open_browser(engine, **ENGINE_OPTIONS.get(engine, {})) as browser:
        if hasattr(browser, "remove_file_pickers"):
            browser.remove_file_pickers()
        editor = Editor(browser, site, ratio)
        expect_site_kept_offline(browser, site_folder)
        saved_grid = place_session(editor)
        editor.act("s")
        name, level = browser.wait_for_download()
        expect_equal("the name of the level S offers", "level.lvl", name)
        expect_title(browser, "level.lvl — blockedit", "S")
        editor.locate()
        expect_linux_render(editor, level, folder, level_tool)

        short = os.path.join(folder, "short.lvl")
        with open(short, "wb") as file:
            file.write(level[:LEVEL_SIZE - 1])
        for closing_key in ("Escape", "Return"):
            short_file_message(editor, short, closing_key, saved_grid)

        # One click, undone and redone by every key of each.
        for step, title, changed in [(("left", 8, 8), "*level.lvl — blockedit", [(8, 8)]),
                                     ("ctrl+z", "level.lvl — blockedit", []),
                                     ("ctrl+y", "*level.lvl — blockedit", [(8, 8)]),
                                     ("ctrl+z", "level.lvl — blockedit", []),
                                     ("ctrl+shift+z", "*level.lvl — blockedit", [(8, 8)])]:
            editor.act(step)
            expect_title(browser, title, step)
            editor.expect_changed_cells(f"the saved level after {step}", saved_grid, changed)

        # The whole level through the file input brings the saved grid back, though the page is
        # busy right after the key press.
        saved = os.path.join(folder, "level.lvl")
        with open(saved, "wb") as file:
            file.write(level)
        browser.evaluate(BUSY_AFTER_NEXT_KEY)
        editor.act("l")
        browser.give_file(saved)
        expect_title(browser, "level.lvl — blockedit", "L of the saved level, the page busy after the key")
        editor.expect_changed_cells("the saved level after L of it", saved_grid, [])

        # A level whose name no file system holds: the saved one and a 1x1 block at (8, 8).
        editor.act("l")
        cell = 4 + 4 * (COLUMNS * 8 + 8)
        browser.give_made_file(LONG_NAME, level[:cell] + bytes([50]) + level[cell + 1:])
        expect_title(browser, f"{LONG_NAME} — blockedit", "L of a file with a name of 300 bytes")
        editor.expect_changed_cells("the saved level after L of the long-named one", saved_grid, [(8, 8)])

        expect_left_to_the_browser(browser)
        expect_equal("the script errors of the session", [], browser.evaluate("testProbe.errors"))
    print(f"ok: {browser.name} at ratio {ratio}: the session, drawn as the Linux build draws it, S through a "
          "download, L through the file input (a short file, Escape and Return, a busy page, a long name), "
          "undo and redo")
    return level


def session_through_pickers(engine, site, ratio):
    """With pickers that choose a file of the Origin Private File System. Returns the saved bytes."""
    with harness.open_browser(engine) as browser:
        browser.use_private_file_pickers("session.lvl")
        editor = Editor(browser, site, ratio)
        saved_grid = place_session(editor)
        editor.act("s")
        expect_title(browser, "session.lvl — blockedit", "S")
        level = browser.read_private_file("session.lvl")

        editor.act(("left", 8, 8))
        expect_title(browser, "*session.lvl — blockedit", "a click after S")
        editor.act("l")
        expect_title(browser, "session.lvl — blockedit", "L through the open picker")
        editor.expect_changed_cells("the saved level after L of it", saved_grid, [])
    print(f"ok: {browser.name} at ratio {ratio}: the session, S and L through the pickers")
    return level


def pixel_ratio_changes(engine, site):
    """Page zoom or another monitor: the canvas takes the new ratio's factor at once and shows the
    same grid, each cell still the same size on the page."""
    with harness.open_browser(engine) as browser:
        editor = Editor(browser, site, 1)
        editor.act("5", ("left", 2, 3))
        for ratio in sorted(browser.ratios, reverse=True):
            browser.set_viewport(*VIEWPORT, ratio)
            k = factor(ratio)
            browser.wait_for_value(f"[{CANVAS}.width, {CANVAS}.height]", [COLUMNS * CELL * k, ROWS * CELL * k],
                                   f"the canvas's store after the ratio changed to {ratio}")
            editor.ratio, editor.k = ratio, k
            editor.expect_cells("the block placed before the change, beside an empty cell", lambda shot: editor.mismatch(
                shot, [(2, 3, 12, 12, (0xA5, 0xAC, 0xCB)), (3, 3, 12, 12, (0, 0, 0))]))
    print(f"ok: {browser.name}: the canvas follows the device pixel ratio from 1 to {browser.ratios[1:]} and back "
          "while the editor runs")


def main():
    if len(sys.argv) != 4:
        print(f"usage: {sys.argv[0]} ENGINE SITE LEVEL_TOOL", file=sys.stderr)
        sys.exit(2)
    engine, site_folder, level_tool = sys.argv[1:]
    if not os.path.isfile(os.path.join(site_folder, "index.html")):
        raise Failure(f"expected the editor's page at {site_folder}/index.html")
    engine_browser = harness.browser_class(engine)
    ratios = engine_browser.ratios
    expected = expected_level()
    with tempfile.TemporaryDirectory() as folder, harness.serve_folder(site_folder) as site:
        for ratio in ratios:
            expect_level(f"the level saved at ratio {ratio}", expected,
                         session_through_fallbacks(engine, site, site_folder, ratio, folder, level_tool))
            if hasattr(engine_browser, "use_private_file_pickers"):
                expect_level(f"the level saved through the picker at ratio {ratio}", expected,
                             session_through_pickers(engine, site, ratio))
        if len(ratios) > 1:
            pixel_ratio_changes(engine, site)
    print(f"PASS: the browser build's session in {engine} at ratios {', '.join(map(str, ratios))}")


if __name__ == "__main__":
    harness.run_test(main)
