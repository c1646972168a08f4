"""A client of Chromium's DevTools protocol for the browser tests: a headless Chromium of its own,
a static server for the page's folder, and the page's pixels, input, file pickers and downloads.

Run it with Debian's /usr/bin/python3, the one that sees python3-websocket and python3-pil.
Positions are CSS pixels of the viewport; screenshots come back in device pixels (CSS pixels times
the device scale factor). Nothing waits for a fixed time: every input step returns once the page has seen it and
shown its effect, every check of the page is tried again at each frame until it holds, and each
wait gives up after a deadline with a Failure saying what it saw last.
"""

import base64
import contextlib
import functools
import http.server
import io
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback
from collections import Counter

import PIL.Image
import websocket

CHROMIUM = "/usr/bin/chromium"
START_TIMEOUT_S = 30   # it answers in about 1 s; a loaded machine takes longer
REPLY_TIMEOUT_S = 30   # for a command; a wait in the page replies once its own deadline has passed
WAIT_TIMEOUT_S = 20    # for an event or a page condition: it bounds a failure, a pass never waits it out
CLOSE_GRACE_S = 5      # for Browser.close, before the processes are killed
PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page_probe.js")
PROBE_URL = "/test-probe.js"  # where serve_folder serves it

CTRL, SHIFT = 2, 8     # Input.dispatchKeyEvent's modifier bits

# Keys by the names the tests press them by: (key, code, windowsVirtualKeyCode, text typed).
KEYS = {
    **{digit: (digit, f"Digit{digit}", ord(digit), digit) for digit in "12345"},
    **{letter: (letter, f"Key{letter.upper()}", ord(letter.upper()), letter) for letter in "wqlszy"},
    # Its "\r" is what activates a focused button.
    "Return": ("Enter", "Enter", 13, "\r"),
    "Escape": ("Escape", "Escape", 27, ""),
}
MODIFIER_KEYS = {CTRL: ("Control", "ControlLeft", 17), SHIFT: ("Shift", "ShiftLeft", 16)}
BUTTON_BITS = {"left": 1, "right": 2}  # Input.dispatchMouseEvent's buttons bitmask


class Failure(Exception):
    """A check that did not hold; the message says what was expected and what was seen."""


class ProtocolError(Exception):
    """Chromium refused a command: the harness asked for something it cannot do."""


def expect_equal(what, expected, seen):
    if seen != expected:
        raise Failure(f"{what}: expected {expected!r}, saw {seen!r}")


def run_test(body):
    """Runs BODY() and exits: 0 once it returns, 1 with a FAIL line after any exception (after its
    traceback too, unless it is a Failure, whose message says it all)."""
    # A timeout's SIGTERM unwinds as a failure does, so that the browser is closed: it runs in a
    # session of its own, which the signal does not reach.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("FAIL: stopped by SIGTERM"))
    try:
        body()
    except Failure as failure:
        sys.exit(f"FAIL: {failure}")
    except Exception as error:  # a fault in the harness fails the test too
        traceback.print_exc()
        sys.exit(f"FAIL: {type(error).__name__}: {error}")


class _Handler(http.server.SimpleHTTPRequestHandler):
    # Not left to the system's MIME table, which a machine may lack (media-types) or hold older
    # names in: streaming compilation refuses a .wasm of any other type.
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".webmanifest": "application/manifest+json",
        ".js": "text/javascript",
    }

    probe = True  # whether HTML pages get the test probe

    def do_GET(self):
        path = self.path.split("?")[0].split("#")[0]
        if path == PROBE_URL:
            with open(PROBE, "rb") as file:
                self._send(file.read(), "text/javascript")
            return
        local = self.translate_path(path)
        if os.path.isdir(local):
            local = os.path.join(local, "index.html")
        if not self.probe or not local.endswith(".html") or not os.path.isfile(local):
            super().do_GET()
            return
        with open(local, "rb") as file:
            page = file.read()
        # Last in the head: under the page's own Content-Security-Policy, before its scripts.
        at = page.find(b"</head>")
        if at < 0:
            self.send_error(500, f"{path} has no </head> for the test probe")
            return
        self._send(page[:at] + f'<script src="{PROBE_URL}"></script>\n'.encode() + page[at:], "text/html")

    def _send(self, body, content_type):
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *_):
        pass


@contextlib.contextmanager
def serve_folder(folder, probe=True):
    """Serves FOLDER over HTTP at a free port of 127.0.0.1, which browsers count as a secure
    context (the file pickers need one); yields the base URL, without a trailing slash. With
    PROBE, every HTML page gets the test probe (page_probe.js) before its own scripts: Page's
    input steps and checks read it."""
    handler = type("Handler", (_Handler,), {"probe": probe})
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(handler, directory=folder))
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}"
    finally:
        server.shutdown()
        server.server_close()
        thread.join()


class _Connection:
    """One websocket to the browser carrying every session: replies are matched to their calls,
    and events wait in arrival order until a wait takes them."""

    def __init__(self, url):
        # Chromium refuses a handshake whose Origin it was not told to allow.
        self._socket = websocket.create_connection(url, suppress_origin=True)
        self._last_id = 0
        self._events = []

    def close(self):
        self._socket.close()

    def call(self, method, params, session=None):
        self._last_id += 1
        message = {"id": self._last_id, "method": method, "params": params}
        if session:
            message["sessionId"] = session
        self._socket.send(json.dumps(message))
        deadline = time.monotonic() + REPLY_TIMEOUT_S
        while (reply := self._receive(deadline, f"a reply to {method}")).get("id") != self._last_id:
            pass
        if "error" in reply:
            raise ProtocolError(f"{method} {params}: {reply['error']['message']}")
        return reply["result"]

    def wait_for(self, method, session, accept=lambda params: True, timeout=WAIT_TIMEOUT_S):
        """The parameters of the first event METHOD of SESSION (None: the browser's) that ACCEPT
        takes, among those queued and those still to come; it leaves the queue."""
        deadline = time.monotonic() + timeout
        checked = 0
        while True:
            for index in range(checked, len(self._events)):
                event = self._events[index]
                if event["method"] == method and event.get("sessionId") == session and accept(event["params"]):
                    del self._events[index]
                    return event["params"]
            checked = len(self._events)
            self._receive(deadline, method)

    def discard(self, method, session):
        self._events = [e for e in self._events if (e["method"], e.get("sessionId")) != (method, session)]

    def _receive(self, deadline, what):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise Failure(f"expected {what} from the browser in time; it did not come")
        self._socket.settimeout(remaining)
        try:
            message = json.loads(self._socket.recv())
        except websocket.WebSocketTimeoutException:
            raise Failure(f"expected {what} from the browser in time; it did not come") from None
        if "method" in message:
            self._events.append(message)
        return message


class _LogReader:
    """Copies a process's output to a log file as it comes, so that the process never blocks on a
    full pipe, and hands over the first line that starts with MARK."""

    def __init__(self, stream, log_path, mark):
        self._stream, self._log_path, self._mark = stream, log_path, mark
        self._line = None
        self._found = threading.Event()
        self._thread = threading.Thread(target=self._copy, daemon=True)
        self._thread.start()

    def _copy(self):
        with open(self._log_path, "wb") as log:
            for line in self._stream:
                log.write(line)
                log.flush()
                if self._line is None and line.startswith(self._mark.encode()):
                    self._line = line.decode(errors="replace").strip()
                    self._found.set()
        self._found.set()  # the process closed its output: it has ended

    def wait_for_line(self, timeout, process, name):
        """The line, once PROCESS (called NAME) has written it; a Failure if it ends or TIMEOUT
        seconds pass first."""
        if not self._found.wait(timeout) or self._line is None:
            status = process.poll()
            outcome = f"exited with status {status}" if status is not None else "wrote none"
            raise Failure(f"expected {name} to write a line starting {self._mark!r} within {timeout} s; "
                          f"it {outcome}: {self.tail()}")
        return self._line

    def tail(self):
        with open(self._log_path, encoding="utf-8", errors="replace") as log:
            return log.read()[-2000:]

    def join(self, timeout):
        self._thread.join(timeout)


class Browser:
    """A headless Chromium with a profile, HOME and download folder of its own, in one temporary
    folder, and a session bus address where nothing listens, so that nothing starts one; as a
    context manager it leaves no process and no file behind, however the test ends (it dies with
    the test's process too). Downloads are allowed from the start and land in that folder."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="blockedit-browser.")
        self._downloads = os.path.join(self.folder, "downloads")
        profile = os.path.join(self.folder, "profile")
        # Chromium keeps a crash database and dconf a cache under HOME: they go in here too, and
        # the HOME every process inherits tells ours apart (see processes).
        environment = {**os.environ, "HOME": self.folder, "XDG_CONFIG_HOME": os.path.join(self.folder, ".config"),
                       "XDG_CACHE_HOME": os.path.join(self.folder, ".cache"),
                       "DBUS_SESSION_BUS_ADDRESS": f"unix:path={os.path.join(self.folder, 'no-bus')}"}
        self._log_path = os.path.join(self.folder, "chromium.log")
        self._process = self._connection = self._log_reader = None
        try:
            # setpriv makes the kernel kill the browser when the test's process dies, even by SIGKILL.
            self._process = subprocess.Popen(
                ["setpriv", "--pdeathsig", "KILL", "--", CHROMIUM, "--headless=new", "--no-sandbox",
                 "--remote-debugging-port=0", f"--user-data-dir={profile}", "--hide-scrollbars", "--no-first-run",
                 "about:blank"],
                env=environment, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                start_new_session=True)
            self._log_reader = _LogReader(self._process.stderr, self._log_path, "DevTools listening on ")
            url = self._log_reader.wait_for_line(START_TIMEOUT_S, self._process, "Chromium")
            self._connection = _Connection(url.split()[-1])
            self._connection.call("Browser.setDownloadBehavior",
                                  {"behavior": "allow", "downloadPath": self._downloads, "eventsEnabled": True})
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def processes(self):
        """The ids of the live processes this browser started: those of the session it was started
        in, and those whose environment holds its HOME (the crash handlers start sessions of their
        own; the environment of Chromium's sandboxed processes cannot be read). Still answers after
        close, which leaves none."""
        mark = f"HOME={self.folder}".encode()

        def ours(pid):
            with open(f"/proc/{pid}/stat", "rb") as file:
                state, _, _, session = file.read().rsplit(b")", 1)[1].split()[:4]
            if state == b"Z":  # holds nothing
                return False
            if int(session) == self._process.pid:
                return True
            with open(f"/proc/{pid}/environ", "rb") as file:
                return mark in file.read().split(b"\0")

        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            with contextlib.suppress(OSError):  # gone meanwhile, or not ours to read
                if ours(pid):
                    found.append(int(pid))
        return found

    def close(self):
        if self._connection:
            # The browser may close the socket before replying.
            with contextlib.suppress(Exception):
                self._connection.call("Browser.close", {})
            self._connection.close()
            self._connection = None
        if self._process:
            with contextlib.suppress(subprocess.TimeoutExpired):
                self._process.wait(timeout=CLOSE_GRACE_S)
            # A browser that hung, and the crash handlers, which outlive it for a while.
            deadline = time.monotonic() + CLOSE_GRACE_S
            while (left := self.processes()) and time.monotonic() < deadline:
                for pid in left:
                    with contextlib.suppress(ProcessLookupError):
                        os.kill(pid, signal.SIGKILL)
                time.sleep(0.05)
            self._process.wait()
        if self._log_reader:
            self._log_reader.join(CLOSE_GRACE_S)  # its pipe ends with the browser's processes
        shutil.rmtree(self.folder, ignore_errors=True)

    def page(self):
        """The tab Chromium started with, attached."""
        targets = self._connection.call("Target.getTargets", {})["targetInfos"]
        target = next(t["targetId"] for t in targets if t["type"] == "page")
        session = self._connection.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        return Page(self._connection, session)

    def wait_for_download(self):
        """The next download, once complete: (the file name the page suggested, its bytes)."""
        begun = self._connection.wait_for("Browser.downloadWillBegin", None)
        ended = self._connection.wait_for(
            "Browser.downloadProgress", None, lambda p: p["guid"] == begun["guid"] and p["state"] != "inProgress")
        expect_equal(f"the state of the download of {begun['suggestedFilename']}", "completed", ended["state"])
        # Not always the suggested name: a second file of that name is saved as "NAME (1)".
        with open(ended["filePath"], "rb") as file:
            return begun["suggestedFilename"], file.read()


# Picks in the page's Origin Private File System, at once; the page's own use of the handles then
# runs as with a file the user picked. %s is the file's name as a JavaScript string.
_PRIVATE_PICKERS = """(() => {
    const name = %s;
    const folder = () => navigator.storage.getDirectory();
    window.showOpenFilePicker = async () => [await (await folder()).getFileHandle(name)];
    window.showSaveFilePicker = async () => (await folder()).getFileHandle(name, {create: true});
})();"""
_NO_PICKERS = "delete window.showOpenFilePicker; delete window.showSaveFilePicker;"


# Evaluates to {held, seen}: SEEN is the last value of the state expression, HELD whether the test
# took it, within the deadline. A frame passes between tries (or 50 ms, should frames stop).
# Its own names start with $$, so that the state expression does not see them.
_WAIT = """(async () => {
    const $$deadline = performance.now() + %(timeout_ms)d;
    const $$holds = %(holds)s;
    for (;;) {
        let $$seen;
        try {
            $$seen = (%(state)s);
        } catch (error) {
            $$seen = `threw ${error}`;
        }
        if ($$holds($$seen)) return {held: true, seen: $$seen};
        if (performance.now() > $$deadline) return {held: false, seen: $$seen};
        await new Promise((next) => { requestAnimationFrame(next); setTimeout(next, 50); });
    }
})()"""


class Page:
    """One attached tab: its viewport, documents, pixels, input and file choosers.

    Each input step returns once the test probe has seen its events and, when `settled` is set,
    once the page says it has shown their effect: `settled` is (STATE, HOLDS), a JavaScript
    expression and a function that takes its value to true once every input so far has had its
    effect."""

    def __init__(self, connection, session):
        self._connection = connection
        self._session = session
        self._buttons = 0  # the mouse buttons held, as BUTTON_BITS
        self._scale = 1    # the device scale factor
        self._sent = Counter()  # the input events sent to this document, by the probe's names
        self._pointer = None    # where the last move went
        self.settled = None
        self.call("Page.enable")

    def call(self, method, **params):
        return self._connection.call(method, params, self._session)

    def wait_for(self, method, accept=lambda params: True):
        return self._connection.wait_for(method, self._session, accept)

    def set_viewport(self, width, height, scale):
        """Takes effect at once; a page reads devicePixelRatio SCALE from then on."""
        self._scale = scale
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=scale,
                  mobile=False)

    def navigate(self, url):
        """Returns once the new document's load event has fired, or at once when only the
        fragment changed, which makes no new document (and no loaderId)."""
        self._connection.discard("Page.loadEventFired", self._session)
        result = self.call("Page.navigate", url=url)
        if "errorText" in result:
            raise Failure(f"expected {url} to load, saw {result['errorText']}")
        if "loaderId" in result:
            self.wait_for("Page.loadEventFired")
            self._sent.clear()
            self._pointer = None

    def evaluate(self, expression):
        """The value of the JavaScript EXPRESSION (a promise's once it settles), as JSON has it."""
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise Failure(f"{expression}: threw {details.get('exception', {}).get('description', details['text'])}")
        return result["result"].get("value")

    # --- waits -----------------------------------------------------------------------------------

    def wait_until(self, state, holds, what, timeout=WAIT_TIMEOUT_S):
        """Returns the value of the JavaScript expression STATE once the JavaScript function HOLDS
        takes it to true, trying again at each frame; WHAT says, in the Failure after TIMEOUT
        seconds, what was expected of it, beside its last value."""
        outcome = self.evaluate(_WAIT % {"timeout_ms": timeout * 1000, "holds": holds, "state": state})
        if not outcome["held"]:
            raise Failure(f"expected {what} within {timeout} s, saw {outcome.get('seen')!r}")
        return outcome["seen"]

    def wait_for_value(self, expression, expected, what, timeout=WAIT_TIMEOUT_S):
        """Returns once the JavaScript EXPRESSION's value equals EXPECTED (as JSON compares it)."""
        self.wait_until(expression, f"(seen) => JSON.stringify(seen) === JSON.stringify({json.dumps(expected)})",
                        f"{what} to be {expected!r}", timeout)

    def wait_frame(self):
        """Returns once the page has begun another animation frame."""
        self.evaluate("new Promise((next) => requestAnimationFrame(() => next()))")

    def until(self, take, mismatch, what, timeout=WAIT_TIMEOUT_S):
        """TAKE()'s value once MISMATCH of it is None, taking it again after each frame; after
        TIMEOUT seconds a Failure says that WHAT was expected and what MISMATCH said last."""
        deadline = time.monotonic() + timeout
        while (problem := mismatch(value := take())) is not None:
            if time.monotonic() > deadline:
                raise Failure(f"expected {what} within {timeout} s; the last look saw {problem}")
            self.wait_frame()
        return value

    def _sent_arrived(self):
        """Waits until the probe has seen every event sent and the pointer where it was moved,
        and then, with `settled`, until the page has shown their effect."""
        conditions = [f"seen.seen.{kind} >= {count}" for kind, count in self._sent.items()]
        if self._pointer:
            x, y = self._pointer
            # Mouse events carry whole CSS pixels.
            conditions.append(f"seen.pointer && Math.abs(seen.pointer[0] - {x}) < 1 && Math.abs(seen.pointer[1] - {y}) < 1")
        state = "{seen: testProbe.seen, pointer: testProbe.pointer, page: %s}" % (self.settled[0] if self.settled else "null")
        if self.settled:
            conditions.append(f"({self.settled[1]})(seen.page)")
        self.wait_until(state, f"(seen) => {' && '.join(conditions) or 'true'}",
                        f"the page to see the {dict(self._sent)} events sent"
                        + (f" and the pointer at {self._pointer}" if self._pointer else "")
                        + (", and to show their effect" if self.settled else ""))

    def screenshot(self, x, y, width, height):
        """The device pixels of the CSS rectangle (X, Y, WIDTH, HEIGHT), as a Picture."""
        clip = {"x": x, "y": y, "width": width, "height": height, "scale": 1}
        return Picture.from_png(base64.b64decode(self.call("Page.captureScreenshot", format="png", clip=clip)["data"]))

    # --- keyboard --------------------------------------------------------------------------------

    def press(self, name, modifiers=0, settle=True):
        """Presses and releases the key KEYS[NAME] as a keyboard would, the MODIFIERS (CTRL, SHIFT)
        held around it: each modifier's press and release, and the key's press and release, is a
        step that has had its effect before the next. With SETTLE false, the key's own step waits
        only for the page to see it (a key that opens a dialog has its effect once it is answered)."""
        key, code, number, text = KEYS[name]
        if modifiers & SHIFT:
            key, text = key.upper(), text.upper()
        if modifiers & ~SHIFT:
            text = ""  # a shortcut types nothing
        chord = [(bit, *MODIFIER_KEYS[bit]) for bit in MODIFIER_KEYS if modifiers & bit]
        held = 0
        for bit, *modifier in chord:
            held |= bit
            self._key("rawKeyDown", *modifier, held)
            self._sent_arrived()
        self._key("keyDown" if text else "rawKeyDown", key, code, number, modifiers, text)
        self._key("keyUp", key, code, number, modifiers)
        if settle:
            self._sent_arrived()
        else:
            settled, self.settled = self.settled, None
            try:
                self._sent_arrived()
            finally:
                self.settled = settled
        for bit, *modifier in reversed(chord):
            held &= ~bit
            self._key("keyUp", *modifier, held)
            self._sent_arrived()

    def _key(self, kind, key, code, number, modifiers, text=""):
        fields = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": number, "modifiers": modifiers}
        if text:
            fields["text"] = text
        self.call("Input.dispatchKeyEvent", **fields)
        self._sent["keyup" if kind == "keyUp" else "keydown"] += 1

    # --- mouse -----------------------------------------------------------------------------------

    def move(self, x, y):
        held = next((name for name, bit in BUTTON_BITS.items() if self._buttons & bit), "none")
        self._mouse("mouseMoved", x, y, button=held)
        self._pointer = (x, y)
        self._sent_arrived()

    def press_button(self, x, y, button="left"):
        self._buttons |= BUTTON_BITS[button]
        self._mouse("mousePressed", x, y, button=button, clickCount=1)
        self._sent["mousedown"] += 1
        self._pointer = (x, y)
        self._sent_arrived()

    def release_button(self, x, y, button="left"):
        self._buttons &= ~BUTTON_BITS[button]
        self._mouse("mouseReleased", x, y, button=button, clickCount=1)
        self._sent["mouseup"] += 1
        self._pointer = (x, y)
        self._sent_arrived()

    def click(self, x, y, button="left"):
        self.move(x, y)
        self.press_button(x, y, button)
        self.release_button(x, y, button)

    def drag(self, path, button="left"):
        """Presses BUTTON at the first (x, y) of PATH, moves through the others and releases it at
        the last, each step shown before the next. Past the viewport, mousemove reaches the page
        only while the left button is held."""
        self.move(*path[0])
        self.press_button(*path[0], button)
        for point in path[1:]:
            self.move(*point)
        self.release_button(*path[-1], button)

    def wheel(self, x, y, delta_y):
        """A wheel turn at (X, Y) that the page sees as deltaY DELTA_Y; negative is a turn away
        from the user."""
        # The protocol's delta is in device pixels.
        self._mouse("mouseWheel", x, y, deltaX=0, deltaY=delta_y * self._scale)
        self._sent["wheel"] += 1
        self._sent_arrived()

    def _mouse(self, kind, x, y, **fields):
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, buttons=self._buttons, **fields)

    # --- files -----------------------------------------------------------------------------------

    def intercept_file_choosers(self):
        """From now on a file chooser opens nowhere and is reported, to be answered with
        answer_file_chooser."""
        self._connection.discard("Page.fileChooserOpened", self._session)
        self.call("Page.setInterceptFileChooserDialog", enabled=True)

    def answer_file_chooser(self, path):
        """Waits for the page's next file chooser and gives it the file PATH. Only an
        <input type=file> that is in the document can be answered."""
        opened = self.wait_for("Page.fileChooserOpened")
        if "backendNodeId" not in opened:
            raise Failure("expected a file chooser of an <input type=file>, saw a File System Access picker")
        self.call("DOM.setFileInputFiles", files=[os.path.abspath(path)], backendNodeId=opened["backendNodeId"])

    def use_private_file_pickers(self, name):
        """From the next document on, showOpenFilePicker and showSaveFilePicker pick the file NAME of
        the Origin Private File System, at once (the open picker fails when it does not exist).
        Scripts for new documents run in the order they were added, this one after any earlier."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=_PRIVATE_PICKERS % json.dumps(name))

    def remove_file_pickers(self):
        """From the next document on, the page finds no showOpenFilePicker or showSaveFilePicker."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=_NO_PICKERS)

    def read_private_file(self, name):
        return bytes(self.evaluate(f"""(async () => {{
            const handle = await (await navigator.storage.getDirectory()).getFileHandle({json.dumps(name)});
            return Array.from(new Uint8Array(await (await handle.getFile()).arrayBuffer()));
        }})()"""))

    def write_private_file(self, name, data):
        self.evaluate(f"""(async () => {{
            const folder = await navigator.storage.getDirectory();
            const writable = await (await folder.getFileHandle({json.dumps(name)}, {{create: true}})).createWritable();
            await writable.write(new Uint8Array({json.dumps(list(data))}));
            await writable.close();
        }})()""")


class Picture:
    """An image as RGB bytes, row by row from the top, 3 bytes a pixel."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    @classmethod
    def from_png(cls, data):
        """The pixels of the PNG file DATA, its alpha dropped."""
        with PIL.Image.open(io.BytesIO(data)) as image:
            rgb = image.convert("RGB")
            return cls(rgb.width, rgb.height, rgb.tobytes())

    def pixel(self, x, y):
        at = 3 * (y * self.width + x)
        return tuple(self.rgb[at:at + 3])

    def span(self, x, y, width):
        """The bytes of WIDTH pixels from (X, Y) rightwards."""
        at = 3 * (y * self.width + x)
        return self.rgb[at:at + 3 * width]
