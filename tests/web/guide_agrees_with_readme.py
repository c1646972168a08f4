"""The page's guide names the inputs of the README's Controls table, no more and no fewer: each key
and chord as a <kbd>, and the wheel and both buttons in its words. Ctrl+F4 is the browser's (it
leaves the function keys alone), so the guide says what ends the editor there instead.

Usage: guide_agrees_with_readme.py README PAGE
  README  the README.md whose "## Controls" table lists the inputs
  PAGE    the built page (build-web/site/index.html), whose element #guide is the guide
"""

import html.parser
import re

import harness
from harness import Failure, expect_equal

KEY = re.compile(r"\b(?:Ctrl\+)?(?:Shift\+)?(?:F\d+|[A-Z0-9])\b")  # W, 5, Ctrl+Z, Ctrl+Shift+Z
MOUSE = re.compile(r"\b(?:Wheel|Left button|Right button)\b", re.IGNORECASE)
# The desktop's inputs that the browser keeps, and what the guide says in their place.
BROWSERS_OWN = {"Ctrl+F4": "closing the tab"}


def readme_inputs(path):
    """The keys and the mouse's inputs in the first column of the README's Controls table."""
    with open(path, encoding="utf-8") as file:
        lines = file.read().split("\n")
    if "## Controls" not in lines:
        raise Failure(f"expected a '## Controls' section in {path}")
    rows = []
    for line in lines[lines.index("## Controls") + 1:]:
        if line.startswith("## "):
            break
        if line.startswith("|"):
            rows.append(line.split("|")[1].strip())
    cells = rows[2:]  # below the header and its rule
    if not cells:
        raise Failure(f"expected the Controls table of {path} to have rows")
    keys = {key for cell in cells for key in KEY.findall(cell)}
    mouse = {found.lower() for cell in cells for found in MOUSE.findall(cell)}
    return keys, mouse


class GuideReader(html.parser.HTMLParser):
    """The text and the <kbd> texts inside the element whose id is "guide"."""

    VOID = {"br", "img", "wbr"}  # elements with no end tag

    def __init__(self):
        super().__init__()
        self.depth = 0  # of open elements inside the guide, itself included; 0 outside it
        self.in_kbd = False
        self.text, self.keys = [], []

    def handle_starttag(self, tag, attributes):
        if (self.depth or dict(attributes).get("id") == "guide") and tag not in self.VOID:
            self.depth += 1
            if tag == "kbd":
                self.in_kbd = True
                self.keys.append("")

    def handle_endtag(self, tag):
        if self.depth:
            self.depth -= 1
            if tag == "kbd":
                self.in_kbd = False

    def handle_data(self, data):
        if self.depth:
            self.text.append(data)
            if self.in_kbd:
                self.keys[-1] += data


def guide_inputs(path):
    reader = GuideReader()
    with open(path, encoding="utf-8") as file:
        reader.feed(file.read())
    text = " ".join(" ".join(reader.text).split())
    if not text:
        raise Failure(f"expected an element with the id guide in {path}")
    return set(reader.keys), text


def main():
    readme, page = harness.command_line("README PAGE")
    keys, mouse = readme_inputs(readme)
    guide_keys, guide_text = guide_inputs(page)
    expect_equal("the keys of the guide, against the README's Controls without the browser's own",
                 sorted(keys - set(BROWSERS_OWN)), sorted(guide_keys))
    for words in sorted(mouse) + [BROWSERS_OWN[key] for key in sorted(keys & set(BROWSERS_OWN))]:
        expect_equal(f"whether the guide names {words!r}: {guide_text!r}", True, words in guide_text.lower())
    print(f"PASS: the page's guide names the README's {len(keys)} keys and chords (those of the browser's own "
          f"by what it does there) and {', '.join(sorted(mouse))}")


if __name__ == "__main__":
    harness.run_test(main)
