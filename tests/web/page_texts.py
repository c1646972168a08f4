"""The page's own words around the editor, in one engine: the guide under the canvas fits a 1024x768
window beside it and covers none of it, a press on the guide leaves the keyboard's focus and every
key with the editor, and the canvas has its accessible name; where the editor cannot start, the
page says why in the canvas's place: a copy of the site without blockedit.wasm or blockedit.js, a
connection lost before blockedit.wasm, a browser without WebAssembly, and one that runs no scripts
for the page (its <noscript> text).

Usage: page_texts.py ENGINE SITE
  ENGINE  chromium, firefox or webkit
  SITE    the built site's folder, index.html at its root (build-web/site)
"""

import os
import shutil
import tempfile

import harness
from editor_session import Editor
from harness import expect_equal

# A 1024x768 window less what a browser shows around the page: its title bar, tab strip and
# address bar take up to 128 pixels.
WINDOW_VIEWPORT = (1024, 640)
CANVAS_ROLE_AND_NAME = ("application", "Level grid")
FILES_MISSING = "The editor's files could not be loaded: check the connection and reload."
NO_WEBASSEMBLY = "This browser cannot run WebAssembly"
NO_SCRIPTS = "The editor cannot start: this browser runs no scripts for this page."
# The boxes of the canvas and the guide, and the page's size against the viewport's, in CSS pixels.
LAYOUT = """(() => {
    const box = (selector) => {
        const {left, top, right, bottom} = document.querySelector(selector).getBoundingClientRect();
        return {left, top, right, bottom};
    };
    const page = document.documentElement;
    return {canvas: box('canvas'), guide: box('#guide'),
            page: [page.scrollWidth, page.scrollHeight], viewport: [innerWidth, innerHeight]};
})()"""
FOCUSED = "document.activeElement.tagName"
# What shows in the canvas's place: the start failure's text, or '' while it is hidden, and
# whether the canvas is hidden.
START_FAILURE = "[document.querySelector('#start-failure:not([hidden])')?.textContent ?? '', " \
                "document.querySelector('canvas').hidden]"
# The ways the editor cannot start: what the case is, the site's files left out of its copy, the
# paths whose connection is cut off, a script that runs before the page's, and what the page says.
START_FAILURES = [
    ("a copy of the site without blockedit.wasm", {"blockedit.wasm"}, (), None, FILES_MISSING),
    ("a copy of the site without blockedit.js", {"blockedit.js"}, (), None, FILES_MISSING),
    ("the connection lost before blockedit.wasm", set(), ("/blockedit.wasm",), None, FILES_MISSING),
    ("a browser without WebAssembly", set(), (), "delete window.WebAssembly;", NO_WEBASSEMBLY),
]


def expect_drawn_text(browser, selector, what):
    """The element SELECTOR shows light text: some of its pixels are far lighter than the page's
    dark grey, which a blank or black box has none of."""
    def unlit(shot):
        if any(min(shot.rgb[at:at + 3]) >= 0xa0 for at in range(0, len(shot.rgb), 3)):
            return None
        return f"none of its {shot.width}x{shot.height} pixels lighter than the page"
    browser.until(lambda: browser.screenshot(selector), unlit, f"{what} to show its text")


def guide_beside_the_editor(engine, site):
    with harness.open_browser(engine) as browser:
        editor = Editor(browser, site, 1, WINDOW_VIEWPORT)
        layout = browser.evaluate(LAYOUT)
        canvas, guide = layout["canvas"], layout["guide"]
        expect_equal("whether the guide has a size", True,
                     guide["right"] > guide["left"] and guide["bottom"] > guide["top"])
        disjoint = (guide["top"] >= canvas["bottom"] or guide["bottom"] <= canvas["top"]
                    or guide["left"] >= canvas["right"] or guide["right"] <= canvas["left"])
        expect_equal(f"whether the guide {guide} covers none of the canvas {canvas}", True, disjoint)
        page, viewport = layout["page"], layout["viewport"]
        expect_equal(f"whether the page {page} reaches past the viewport {viewport}, across and down",
                     [False, False], [seen > room for seen, room in zip(page, viewport)])
        expect_drawn_text(browser, "#guide", "the guide")
        expect_equal(f"whether the canvas is, to assistive technology, {CANVAS_ROLE_AND_NAME}", True,
                     browser.is_accessible_as("canvas", *CANVAS_ROLE_AND_NAME))

        # A click on the guide's text, then Tab, which would move the focus, and a key and a click
        # on the grid: the focus stays, and the editor has each key.
        browser.click((guide["left"] + guide["right"]) / 2, (guide["top"] + guide["bottom"]) / 2)
        expect_equal("the focused element after a click on the guide", "CANVAS", browser.evaluate(FOCUSED))
        editor.act("Tab", "5", ("left", 2, 3))
        expect_equal("the focused element after Tab", "CANVAS", browser.evaluate(FOCUSED))
        expect_equal("the presses the editor was given", ["Tab", "5"], browser.evaluate("testProbe.pressesQueued"))
        editor.expect_cells("the 1x1 block that 5 picked, placed", lambda shot: editor.mismatch(
            shot, [(2, 3, 12, 12, (0xA5, 0xAC, 0xCB))]))
        expect_equal("what the page left to the browser", [], browser.evaluate("testProbe.leftToBrowser()"))
        expect_equal("the script errors", [], browser.evaluate("testProbe.errors"))
    print(f"ok: {browser.name}: the guide under the canvas fits a 1024x768 window, covers none of the canvas and "
          "leaves it the focus and every key; the canvas is named")


def start_failures(engine, site_folder, folder):
    with harness.open_browser(engine) as browser:
        browser.set_viewport(*WINDOW_VIEWPORT, 1)
        for what, left_out, cut_off, page_script, expected in START_FAILURES:
            copy = site_folder
            if left_out:
                copy = os.path.join(folder, f"site without {' '.join(sorted(left_out))}")
                shutil.copytree(site_folder, copy, ignore=lambda _, names, left_out=left_out: left_out & set(names))
            with harness.serve_folder(copy, page_script=page_script, cut_off=cut_off) as site:
                browser.navigate(f"{site}/index.html")
                browser.wait_until(START_FAILURE, f"([text, hidden]) => text.includes({expected!r}) && hidden",
                                   f"the canvas's place, with {what}, to say {expected!r}")
                expect_drawn_text(browser, "#start-failure", f"the message with {what}")
    print(f"ok: {browser.name}: the page says why the editor cannot start with "
          + ", with ".join(case[0] for case in START_FAILURES))


def scripts_off(engine, site):
    with harness.open_browser(engine, scripts=False) as browser:
        browser.set_viewport(*WINDOW_VIEWPORT, 1)
        browser.navigate(f"{site}/index.html")
        # A <noscript>'s content is parsed as elements only where the page runs no scripts; a
        # canvas shows its own content there, which is none.
        texts, canvas_height = browser.evaluate(
            "[[...document.querySelectorAll('noscript p')].map((p) => p.textContent.replace(/\\s+/g, ' ')), "
            "document.querySelector('canvas').getBoundingClientRect().height]")
        expect_equal(f"whether the page's <noscript> text {texts} says {NO_SCRIPTS!r}", True,
                     len(texts) == 1 and NO_SCRIPTS in texts[0])
        expect_equal("the canvas's height with scripts off", 0, canvas_height)
        expect_drawn_text(browser, "noscript p", "the <noscript> text")
    print(f"ok: {browser.name}: with scripts off, the page shows its <noscript> text in the canvas's place")


def main():
    engine, site_folder = harness.command_line("ENGINE SITE")
    with tempfile.TemporaryDirectory() as folder:
        with harness.serve_folder(site_folder) as site:
            guide_beside_the_editor(engine, site)
            scripts_off(engine, site)
        start_failures(engine, site_folder, folder)
    print(f"PASS: the page's guide and its messages when the editor cannot start, in {engine}")


if __name__ == "__main__":
    harness.run_test(main)
