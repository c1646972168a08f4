"""A client of Chromium's DevTools protocol for the browser tests: a headless Chromium of its own,
a static server for the page's folder, and the page's pixels, input, file pickers and downloads.

Run it with Debian's /usr/bin/python3, the one that sees python3-websocket. Positions are CSS
pixels of the viewport; screenshots come back in device pixels (CSS pixels times the device scale
factor). Every wait gives up after a timeout with a Failure saying what did not come.
"""

import base64
import contextlib
import functools
import http.server
import json
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import traceback
import zlib

import websocket

CHROMIUM = "/usr/bin/chromium"
START_TIMEOUT_S = 20   # it answers in about 1 s; a loaded machine takes longer
REPLY_TIMEOUT_S = 10
WAIT_TIMEOUT_S = 10    # for an event or a page condition
CLOSE_GRACE_S = 5      # for Browser.close, before the processes are killed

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

    def log_message(self, *_):
        pass


@contextlib.contextmanager
def serve_folder(folder):
    """Serves FOLDER over HTTP at a free port of 127.0.0.1, which browsers count as a secure
    context (the file pickers need one); yields the base URL, without a trailing slash."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(_Handler, directory=folder))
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


class Browser:
    """A headless Chromium with a profile, HOME and download folder of its own, in one temporary
    folder; as a context manager it leaves no process and no file behind, however the test ends.
    Downloads are allowed from the start and land in that folder."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="blockedit-browser.")
        self._downloads = os.path.join(self.folder, "downloads")
        profile = os.path.join(self.folder, "profile")
        # Chromium keeps a crash database and dconf a cache under HOME: they go in here too, and
        # the HOME every process inherits tells ours apart (see processes).
        environment = {**os.environ, "HOME": self.folder, "XDG_CONFIG_HOME": os.path.join(self.folder, ".config"),
                       "XDG_CACHE_HOME": os.path.join(self.folder, ".cache")}
        self._log_path = os.path.join(self.folder, "chromium.log")
        self._process = self._connection = None
        try:
            with open(self._log_path, "wb") as log:
                self._process = subprocess.Popen(
                    [CHROMIUM, "--headless=new", "--no-sandbox", "--remote-debugging-port=0",
                     f"--user-data-dir={profile}", "--hide-scrollbars", "--no-first-run", "about:blank"],
                    env=environment, stdin=subprocess.DEVNULL, stdout=log, stderr=subprocess.STDOUT,
                    start_new_session=True)
            self._connection = _Connection(self._endpoint(profile))
            self._connection.call("Browser.setDownloadBehavior",
                                  {"behavior": "allow", "downloadPath": self._downloads, "eventsEnabled": True})
        except BaseException:
            self.close()
            raise

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def _endpoint(self, profile):
        """The browser's websocket URL, from the file Chromium writes once it listens: its port on
        the first line, the path on the second."""
        deadline = time.monotonic() + START_TIMEOUT_S
        port_file = os.path.join(profile, "DevToolsActivePort")
        while time.monotonic() < deadline:
            if self._process.poll() is not None:
                raise Failure(f"expected Chromium to start; it exited with status {self._process.returncode}: "
                              f"{self._log_tail()}")
            with contextlib.suppress(FileNotFoundError), open(port_file, encoding="ascii") as file:
                lines = file.read().split("\n")
                if len(lines) >= 2 and lines[1]:
                    return f"ws://127.0.0.1:{lines[0]}{lines[1]}"
            time.sleep(0.05)
        raise Failure(f"expected Chromium to listen within {START_TIMEOUT_S} s: {self._log_tail()}")

    def _log_tail(self):
        with open(self._log_path, encoding="utf-8", errors="replace") as log:
            return log.read()[-2000:]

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


class Page:
    """One attached tab: its viewport, documents, pixels, input and file choosers."""

    def __init__(self, connection, session):
        self._connection = connection
        self._session = session
        self._buttons = 0  # the mouse buttons held, as BUTTON_BITS
        self._scale = 1    # the device scale factor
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

    def evaluate(self, expression):
        """The value of the JavaScript EXPRESSION (a promise's once it settles), as JSON has it."""
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise Failure(f"{expression}: threw {details.get('exception', {}).get('description', details['text'])}")
        return result["result"].get("value")

    def wait_for_value(self, expression, expected, what, timeout=WAIT_TIMEOUT_S):
        """Evaluates EXPRESSION every 20 ms until its value equals EXPECTED; WHAT names it in the
        Failure that says what it was last."""
        deadline = time.monotonic() + timeout
        while (value := self.evaluate(expression)) != expected:
            if time.monotonic() > deadline:
                raise Failure(f"expected {what} to be {expected!r} within {timeout} s, saw {value!r}")
            time.sleep(0.02)

    def wait_frames(self, count=2):
        """Returns once COUNT more animation frames have begun: by then a page that reads its input
        each frame has acted on what came before, and drawn it."""
        self.evaluate(f"""new Promise(done => {{
            let left = {count};
            const tick = () => --left ? requestAnimationFrame(tick) : done();
            requestAnimationFrame(tick);
        }})""")

    def screenshot(self, x, y, width, height):
        """The device pixels of the CSS rectangle (X, Y, WIDTH, HEIGHT), as rows of (r, g, b)."""
        clip = {"x": x, "y": y, "width": width, "height": height, "scale": 1}
        return decode_png(base64.b64decode(self.call("Page.captureScreenshot", format="png", clip=clip)["data"]))

    # --- keyboard --------------------------------------------------------------------------------

    def press(self, name, modifiers=0):
        """Presses and releases the key KEYS[NAME] as a keyboard would, the MODIFIERS (CTRL, SHIFT)
        held around it. They are held from a frame before it to a frame after it, as a hand does: a
        page that reads them each frame could otherwise see them let go in the key's frame."""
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
        if chord:
            self.wait_frames(1)
        self._key("keyDown" if text else "rawKeyDown", key, code, number, modifiers, text)
        self._key("keyUp", key, code, number, modifiers)
        if chord:
            self.wait_frames(1)
        for bit, *modifier in reversed(chord):
            held &= ~bit
            self._key("keyUp", *modifier, held)

    def _key(self, kind, key, code, number, modifiers, text=""):
        fields = {"type": kind, "key": key, "code": code, "windowsVirtualKeyCode": number, "modifiers": modifiers}
        if text:
            fields["text"] = text
        self.call("Input.dispatchKeyEvent", **fields)

    # --- mouse -----------------------------------------------------------------------------------

    def move(self, x, y):
        held = next((name for name, bit in BUTTON_BITS.items() if self._buttons & bit), "none")
        self._mouse("mouseMoved", x, y, button=held)

    def press_button(self, x, y, button="left"):
        self._buttons |= BUTTON_BITS[button]
        self._mouse("mousePressed", x, y, button=button, clickCount=1)

    def release_button(self, x, y, button="left"):
        self._buttons &= ~BUTTON_BITS[button]
        self._mouse("mouseReleased", x, y, button=button, clickCount=1)

    def click(self, x, y, button="left"):
        self.move(x, y)
        self.press_button(x, y, button)
        self.release_button(x, y, button)

    def drag(self, path, button="left"):
        """Presses BUTTON at the first (x, y) of PATH, moves through the others and releases it at
        the last, waiting a frame at each point, so that a page that reads the pointer once a frame
        sees every one. Past the viewport, mousemove reaches the page only while the left button
        is held."""
        self.move(*path[0])
        self.press_button(*path[0], button)
        for point in path[1:]:
            self.wait_frames(1)
            self.move(*point)
        self.wait_frames(1)
        self.release_button(*path[-1], button)

    def wheel(self, x, y, delta_y):
        """A wheel turn at (X, Y) that the page sees as deltaY DELTA_Y; negative is a turn away
        from the user."""
        # The protocol's delta is in device pixels.
        self._mouse("mouseWheel", x, y, deltaX=0, deltaY=delta_y * self._scale)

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


def decode_png(data):
    """The pixels of an 8-bit RGB or RGBA PNG that is not interlaced (as Chromium writes them), as
    rows of (r, g, b), top row first; alpha is dropped. Raises ValueError for anything else."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    position, compressed, header = 8, [], None
    while position + 8 <= len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            compressed.append(body)
        elif kind == b"IEND":
            break
        position += 12 + length  # length, type, body, CRC
    if header is None:
        raise ValueError("PNG without IHDR")
    width, height, depth, colour_type, _, _, interlace = header
    if depth != 8 or colour_type not in (2, 6) or interlace:
        raise ValueError(f"PNG of bit depth {depth}, colour type {colour_type}, interlace {interlace}: unsupported")
    channels = 3 if colour_type == 2 else 4
    stride = width * channels
    raw = zlib.decompress(b"".join(compressed))
    if len(raw) != height * (stride + 1):
        raise ValueError(f"PNG data of {len(raw)} bytes for {width}x{height}")
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        line = bytearray(raw[start + 1:start + 1 + stride])
        _unfilter(raw[start], line, previous, channels)
        rows.append([tuple(line[i:i + 3]) for i in range(0, stride, channels)])
        previous = line
    return rows


def _unfilter(kind, line, above, step):
    """Undoes the PNG filter KIND of LINE in place; ABOVE is the line above, unfiltered, and STEP
    the bytes per pixel."""
    if kind == 0:
        return
    if kind == 2:
        line[:] = bytes((a + b) & 255 for a, b in zip(line, above))
        return
    if kind not in (1, 3, 4):
        raise ValueError(f"PNG filter type {kind}")
    for i in range(len(line)):
        left = line[i - step] if i >= step else 0
        if kind == 1:
            line[i] = (line[i] + left) & 255
        elif kind == 3:
            line[i] = (line[i] + (left + above[i]) // 2) & 255
        else:
            upper_left = above[i - step] if i >= step else 0
            estimate = left + above[i] - upper_left
            distances = abs(estimate - left), abs(estimate - above[i]), abs(estimate - upper_left)
            nearest = (left, above[i], upper_left)[distances.index(min(distances))]
            line[i] = (line[i] + nearest) & 255
