"""Debian's WebKitGTK for the browser tests: its MiniBrowser on an Xvfb of its own, driven by
WebKitWebDriver over classic WebDriver (plain HTTP); see harness.Browser for what every engine
offers. It shows device pixel ratio 1 only; it has no File System Access pickers, and a download
bar that takes from the viewport's height once a download has begun.

WebKitWebDriver 2.50 releases a right button as if it were the left (mouseup of button 0, the
right one still held), so the pointer and its buttons go through the X server's XTEST instead,
with xdotool, as a mouse's would."""

import base64
import glob
import json
import os
import select
import socket
import subprocess
import time
import urllib.error
import urllib.request

import harness
from harness import Failure, ProtocolError

WEBDRIVER = "/usr/bin/WebKitWebDriver"
MINIBROWSER = "/usr/lib/*/webkit2gtk-4.1/MiniBrowser"
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"  # the key of an element reference
SCREEN = "1280x1024x24"  # room for a window of the viewport and MiniBrowser's bars
X_BUTTONS = {"left": 1, "right": 3}

# The value of the JavaScript expression EXPRESSION, as JSON, or {error}: for an asynchronous
# script, whose last argument is the function that ends it.
_EVALUATE = """const done = arguments[arguments.length - 1];
(async () => JSON.stringify(await (%s)))().then(done, (error) => done({error: String(error)}));"""


def _free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Browser(harness.WebDriverInput, harness.Browser):
    """MiniBrowser with one page, on an Xvfb that has only the server's built-in fonts."""

    def __init__(self):
        super().__init__("blockedit-webkit.")
        self._downloads = os.path.join(self.folder, "downloads")
        # GLib's download folder, where MiniBrowser saves without asking.
        os.makedirs(self._downloads)
        os.makedirs(os.path.join(self.folder, ".config"))
        with open(os.path.join(self.folder, ".config", "user-dirs.dirs"), "w", encoding="utf-8") as file:
            file.write('XDG_DOWNLOAD_DIR="$HOME/downloads"\n')
        self._session = self._driver = None
        try:
            self._processes.environment["DISPLAY"] = self._start_display()
            port = _free_port()
            self._log_path = os.path.join(self.folder, "webkit.log")
            with open(self._log_path, "wb") as log:
                self._driver = self._processes.start([WEBDRIVER, f"--port={port}"], stdout=log,
                                                     stderr=subprocess.STDOUT)
            self._base = f"http://127.0.0.1:{port}"
            self._wait_for_driver()
            minibrowser = sorted(glob.glob(MINIBROWSER))
            if not minibrowser:
                raise Failure(f"expected WebKitGTK's MiniBrowser at {MINIBROWSER} (package libwebkit2gtk-4.1-0)")
            capabilities = {"browserName": "MiniBrowser",
                            "webkitgtk:browserOptions": {"binary": minibrowser[0], "args": ["--automation"]}}
            try:
                session = self._request("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
            except TimeoutError:
                with open(self._log_path, encoding="utf-8", errors="replace") as log:
                    raise Failure(f"expected WebKitWebDriver to start MiniBrowser within {harness.REPLY_TIMEOUT_S} s; "
                                  f"its output: {log.read()[-2000:]}") from None
            self._session = f"/session/{session['sessionId']}"
            self.name = f"WebKitGTK {session['capabilities']['browserVersion']}"
            self._call("POST", "/timeouts", {"script": harness.REPLY_TIMEOUT_S * 1000})
        except BaseException:
            self.close()
            raise

    def _start_display(self):
        """Starts the Xvfb and returns its display, which it picks itself among the free ones."""
        read, write = os.pipe()
        try:
            server = self._processes.start(
                ["Xvfb", "-displayfd", str(write), "-screen", "0", SCREEN, "-nolisten", "tcp", "-fp", "built-ins"],
                pass_fds=[write], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            os.close(write)
            write = None
            # The whole line: Xvfb writes the newline apart, and ends if it finds the pipe closed.
            line = b""
            deadline = time.monotonic() + harness.START_TIMEOUT_S
            while not line.endswith(b"\n"):
                if not select.select([read], [], [], max(0, deadline - time.monotonic()))[0]:
                    raise Failure(f"expected Xvfb to name its display within {harness.START_TIMEOUT_S} s")
                if not (part := os.read(read, 64)):
                    raise Failure(f"expected Xvfb to start; it exited with status {server.wait()}")
                line += part
            return f":{line.decode().strip()}"
        finally:
            os.close(read)
            if write is not None:
                os.close(write)

    def _wait_for_driver(self):
        deadline = time.monotonic() + harness.START_TIMEOUT_S
        while True:
            try:
                self._request("GET", "/status")
                return
            except OSError:
                if time.monotonic() > deadline or self._driver.poll() is not None:
                    raise Failure(f"expected WebKitWebDriver to answer at {self._base} within "
                                  f"{harness.START_TIMEOUT_S} s") from None
                time.sleep(0.05)  # until it listens: it says nothing when it does

    def close(self):
        if self._session:
            try:
                self._request("DELETE", self._session)  # MiniBrowser quits
            except (Failure, OSError):
                pass
            self._session = None
        self._processes.stop()

    def _request(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(self._base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=harness.REPLY_TIMEOUT_S) as reply:
                return json.loads(reply.read())["value"]
        except urllib.error.HTTPError as error:
            value = json.loads(error.read() or b"{}").get("value", {})
            raise ProtocolError(f"{method} {path} {body}: {value.get('error')}: {value.get('message')}") from None

    def _call(self, method, path, body=None):
        return self._request(method, self._session + path, body)

    def _element(self, selector):
        return self._call("POST", "/element", {"using": "css selector", "value": selector})[ELEMENT]

    def _perform(self, source):
        self._call("POST", "/actions", {"actions": [source]})

    # --- the primitives --------------------------------------------------------------------------

    def navigate_to(self, url):
        self._call("POST", "/url", {"url": url})
        self.hold_choosers()

    def evaluate(self, expression):
        value = self._call("POST", "/execute/async", {"script": _EVALUATE % expression, "args": []})
        if isinstance(value, dict):
            raise Failure(f"{expression}: threw {value['error']}")
        return json.loads(value) if value is not None else None

    def set_viewport(self, width, height, ratio):
        if ratio != 1:
            raise Failure(f"{self.name} shows device pixel ratio 1 only, not {ratio}")
        # The window holds MiniBrowser's bars above the viewport: its tool bar, and once a
        # download has begun, the download bar. The page hears of a new size of the window later.
        bars_width, bars_height = self.evaluate("[outerWidth - innerWidth, outerHeight - innerHeight]")
        self._call("POST", "/window/rect", {"width": width + bars_width, "height": height + bars_height})
        self.wait_for_value("[innerWidth, innerHeight]", [width, height], "the viewport's size")

    def screenshot(self, selector):
        # An element's own screenshot leaves a canvas black: the element is cut from the viewport's.
        # At half a pixel (below an odd download bar) WebKit draws it at the next whole one.
        x, y, width, height = self.evaluate(f"(({{x, y, width, height}}) => [x, y, width, height].map(Math.round))"
                                            f"(document.querySelector({json.dumps(selector)}).getBoundingClientRect())")
        viewport = harness.Picture.from_png(base64.b64decode(self._call("GET", "/screenshot")))
        return viewport.crop(x, y, width, height)

    def send_pointer(self, steps):
        # Where the viewport is on the screen: below all of the window's bars.
        origin = self.evaluate("[screenX, screenY + outerHeight - innerHeight]")
        command = []
        for kind, *rest in steps:
            if kind == "move":
                command += ["mousemove", *(str(round(at + start)) for at, start in zip(rest, origin))]
            else:
                command += ["mousedown" if kind == "down" else "mouseup", str(X_BUTTONS[rest[0]])]
        subprocess.run(["xdotool", *command], env=self._processes.environment, check=True)

    def give_chosen_file(self, path):
        self._call("POST", f"/element/{self._element('input[type=file]')}/value", {"text": path})

    def wait_for_download(self):
        return harness.wait_for_download_in(self._downloads, self.name)
