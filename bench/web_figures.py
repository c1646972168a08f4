"""The browser build's figures for bench/run.sh, in a headless Chromium of their own: page load to
the first frame, the module's sizes, and the CPU of the page at 60 fps with 140 blocks.

Usage: /usr/bin/python3 bench/web_figures.py SITE RUNS SECONDS
Prints one line per figure: NAME followed by its values.
"""

import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "tests", "web"))
import harness  # noqa: E402 - found through the path above
from editor_session import EDITOR_SETTLED  # noqa: E402

CELL = 48          # CSS pixels of a grid cell at every device scale
COLUMNS, ROWS = 14, 10
TICKS_PER_SECOND = os.sysconf("SC_CLK_TCK")


def first_frame_ms(site_url):
    """Navigation start to the first paint of the canvas, the editor's first frame."""
    with harness.open_browser("chromium") as browser:
        browser.set_viewport(672, 480, 1)
        browser.navigate(site_url)
        return browser.wait_until("performance.getEntriesByName('first-contentful-paint').map(e => e.startTime)[0] ?? null",
                                  "(paint) => paint !== null", "the page's first paint")


def cpu_ticks(pids):
    total = 0
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat", "rb") as file:
                fields = file.read().rsplit(b")", 1)[1].split()
        except OSError:
            continue  # ended meanwhile
        total += int(fields[11]) + int(fields[12])  # utime, stime
    return total


def page_cpu_percent(site_url, seconds):
    """The CPU of every process of the browser over SECONDS, with a block in every cell."""
    with harness.open_browser("chromium") as browser:
        browser.set_viewport(672, 480, 1)
        browser.navigate(site_url)
        browser.settled = EDITOR_SETTLED
        browser.wait_for_value("blockeditPage.canvas !== null", True, "whether the editor listens to the page")
        browser.press("5")
        path = []
        for row in range(ROWS):
            columns = range(COLUMNS) if row % 2 == 0 else reversed(range(COLUMNS))
            path += [(column * CELL + CELL // 2, row * CELL + CELL // 2) for column in columns]
        browser.drag(path)
        browser.move(7 * CELL + 5, 5 * CELL + 5)

        def empty_cells(pixels):
            # A block's frame is light where the grid's background is black.
            empty = [(column, row) for row in range(ROWS) for column in range(COLUMNS)
                     if pixels.pixel(column * CELL + 2, row * CELL + 2) == (0, 0, 0)]
            return f"none in {empty}" if empty else None
        browser.until(lambda: browser.screenshot("canvas"), empty_cells,
                      "a block in every cell before the CPU is measured")
        pids = browser.processes()
        before, started = cpu_ticks(pids), time.monotonic()
        time.sleep(seconds)  # the span measured, not a wait
        used = (cpu_ticks(pids) - before) / TICKS_PER_SECOND
        return 100 * used / (time.monotonic() - started)


def main():
    site, runs, seconds = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    # The page loads as its users get it; the CPU run drives it, which needs the test probe.
    with harness.serve_folder(site, probe=False) as url:
        loads = [first_frame_ms(url) for _ in range(runs)]
    with harness.serve_folder(site) as url:
        cpu = [page_cpu_percent(url, seconds) for _ in range(max(1, runs // 3))]
    for name in ("blockedit.wasm", "blockedit.js"):
        with open(os.path.join(site, name), "rb") as file:
            data = file.read()
        print(name, len(data) / 1024, len(gzip.compress(data, 9)) / 1024)
    print("first_frame_ms", statistics.median(loads), min(loads), max(loads))
    print("cpu_percent", statistics.median(cpu), min(cpu), max(cpu))


if __name__ == "__main__":
    harness.run_test(main)
