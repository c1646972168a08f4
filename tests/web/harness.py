"""The browser tests' harness, the same for every engine: a static server for the page's folder
that puts the test probe in each page, a browser of its own with the page's input, pixels, files
and downloads, and the waits. chromium.py, firefox.py and webkit.py each implement Browser's few
primitives over their engine's protocol; open_browser names them.

Run it with Debian's /usr/bin/python3, the one that sees python3-websocket and python3-pil.
Positions are CSS pixels of the viewport; screenshots come back in device pixels (CSS pixels times
the device pixel ratio). Nothing waits for a fixed time: every input step returns once the page has
seen it and shown its effect, every check of the page is tried again at each frame until it holds,
and each wait gives up after a deadline with a Failure saying what it saw last.
"""

import contextlib
import functools
import http.server
import importlib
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

START_TIMEOUT_S = 30   # a browser answers in 1 to 2 s; a loaded machine takes longer
REPLY_TIMEOUT_S = 30   # for a command; a wait in the page replies once its own deadline has passed
WAIT_TIMEOUT_S = 20    # for an event or a page condition: it bounds a failure, a pass never waits it out
CLOSE_GRACE_S = 5      # for a browser to close, before its processes are killed
PROBE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "page_probe.js")
PROBE_URL = "/test-probe.js"  # where serve_folder serves it

# Keys by the names the tests press them by: (key, code, Windows' virtual-key number, the text it
# types, WebDriver's value for it).
KEYS = {
    **{digit: (digit, f"Digit{digit}", ord(digit), digit, digit) for digit in "12345"},
    **{letter: (letter, f"Key{letter.upper()}", ord(letter.upper()), letter, letter) for letter in "wqlszy"},
    # Its "\r" is what activates a focused button.
    "Return": ("Enter", "Enter", 13, "\r", "\ue006"),
    "Escape": ("Escape", "Escape", 27, "", "\ue00c"),
    "F2": ("F2", "F2", 113, "", "\ue032"),
    "Control": ("Control", "ControlLeft", 17, "", "\ue009"),
    "Shift": ("Shift", "ShiftLeft", 16, "", "\ue008"),
}
MODIFIERS = ("Control", "Shift")


class Failure(Exception):
    """A check that did not hold; the message says what was expected and what was seen."""


class ProtocolError(Exception):
    """The browser refused a command: the harness asked for something it cannot do."""


def expect_equal(what, expected, seen):
    if seen != expected:
        raise Failure(f"{what}: expected {expected!r}, saw {seen!r}")


def run_test(body):
    """Runs BODY() and exits: 0 once it returns, 1 with a FAIL line after any exception (after its
    traceback too, unless it is a Failure, whose message says it all)."""
    # SIGTERM and SIGHUP unwind as a failure does, so that the browser is closed: it runs in a
    # session of its own, which they do not reach.
    for number in (signal.SIGTERM, signal.SIGHUP):
        signal.signal(number, lambda received, _: sys.exit(f"FAIL: stopped by {signal.Signals(received).name}"))
    try:
        body()
    except Failure as failure:
        sys.exit(f"FAIL: {failure}")
    except Exception as error:  # a fault in the harness fails the test too
        traceback.print_exc()
        sys.exit(f"FAIL: {type(error).__name__}: {error}")


def browser_class(engine):
    """The Browser of ENGINE: "chromium", "firefox" or "webkit"."""
    return importlib.import_module(engine).Browser


def open_browser(engine, **options):
    return browser_class(engine)(**options)


# --- the static server ---------------------------------------------------------------------------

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
    PROBE, every HTML page gets the test probe (page_probe.js) before its own scripts: Browser's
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


# --- pictures ------------------------------------------------------------------------------------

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

    def crop(self, x, y, width, height):
        """The WIDTH x HEIGHT pixels from (X, Y), which lie inside this picture."""
        return Picture(width, height, b"".join(self.span(x, row, width) for row in range(y, y + height)))


# --- the browser's processes ---------------------------------------------------------------------

class LogReader:
    """Copies a process's output to a log file as it comes, so that the process never blocks on a
    full pipe, and hands over the first line that holds MARK."""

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
                if self._line is None and self._mark.encode() in line:
                    self._line = line.decode(errors="replace").strip()
                    self._found.set()
        self._found.set()  # the process closed its output: it has ended

    def wait_for_line(self, process, name):
        """The line, once PROCESS (called NAME) has written it; a Failure if it ends or
        START_TIMEOUT_S pass first."""
        if not self._found.wait(START_TIMEOUT_S) or self._line is None:
            status = process.poll()
            outcome = f"exited with status {status}" if status is not None else "wrote none"
            raise Failure(f"expected {name} to write a line with {self._mark!r} within {START_TIMEOUT_S} s; "
                          f"it {outcome}: {self.tail()}")
        return self._line

    def tail(self):
        with open(self._log_path, encoding="utf-8", errors="replace") as log:
            return log.read()[-2000:]

    def join(self):
        self._thread.join(CLOSE_GRACE_S)


class MessageSocket:
    """A websocket to a browser carrying JSON messages: commands numbered by "id" with their
    replies matched to them, and every other message kept, in arrival order, as an event until a
    wait takes it. NAME, the browser's, goes into a Failure."""

    def __init__(self, url, name):
        # Chromium refuses a handshake whose Origin it was not told to allow.
        self._socket = websocket.create_connection(url, suppress_origin=True)
        self._name = name
        self._last_id = 0
        self._events = []

    def close(self, farewell):
        """Sends FAREWELL, the command that closes the browser, not minding a missing reply (the
        browser may close the socket first), and closes the socket."""
        try:
            self.command(farewell)
        except (Failure, OSError, websocket.WebSocketException):
            pass
        self._socket.close()

    def command(self, message):
        """Sends MESSAGE (a dict) with an "id" of its own, and returns the reply to it."""
        self._last_id += 1
        self._socket.send(json.dumps({"id": self._last_id, **message}))
        deadline = time.monotonic() + REPLY_TIMEOUT_S
        while (reply := self._receive(deadline, f"a reply to {message.get('method')}")).get("id") != self._last_id:
            pass
        return reply

    def wait_for_event(self, accept, what):
        """The first event that ACCEPT takes, among those kept and those still to come; it is no
        longer kept. WHAT names it in a Failure."""
        deadline = time.monotonic() + WAIT_TIMEOUT_S
        checked = 0
        while True:
            for index in range(checked, len(self._events)):
                if accept(self._events[index]):
                    return self._events.pop(index)
            checked = len(self._events)
            self._receive(deadline, what)

    def discard(self, accept):
        """Forgets the events kept that ACCEPT takes."""
        self._events = [event for event in self._events if not accept(event)]

    def _receive(self, deadline, what):
        remaining = deadline - time.monotonic()
        if remaining <= 0:
            raise Failure(f"expected {what} from {self._name} in time; it did not come")
        self._socket.settimeout(remaining)
        try:
            message = json.loads(self._socket.recv())
        except websocket.WebSocketTimeoutException:
            raise Failure(f"expected {what} from {self._name} in time; it did not come") from None
        if "id" not in message:
            self._events.append(message)
        return message


class Processes:
    """The processes of one browser, in a temporary folder of their own that is also their HOME: a
    fresh profile, settings, caches and downloads, and a session bus address where nothing
    listens, so that nothing starts one. Each runs in a session of its own, and the kernel kills it
    when the test's process dies, even by SIGKILL; stop ends every process they started."""

    def __init__(self, prefix):
        self.folder = tempfile.mkdtemp(prefix=prefix)
        self.environment = {
            **{name: value for name, value in os.environ.items() if name not in ("DISPLAY", "WAYLAND_DISPLAY")},
            "HOME": self.folder,
            "XDG_CONFIG_HOME": os.path.join(self.folder, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.folder, ".cache"),
            "XDG_DATA_HOME": os.path.join(self.folder, ".local", "share"),
            "DBUS_SESSION_BUS_ADDRESS": f"unix:path={os.path.join(self.folder, 'no-bus')}",
            "NO_AT_BRIDGE": "1",
            "GSETTINGS_BACKEND": "memory",
        }
        self._started = []

    def start(self, command, **options):
        """Starts COMMAND (a list) in this environment, its output as OPTIONS say; a Popen."""
        process = subprocess.Popen(["setpriv", "--pdeathsig", "KILL", "--", *command], env=self.environment,
                                   stdin=subprocess.DEVNULL, start_new_session=True, **options)
        self._started.append(process)
        return process

    def running(self):
        """The ids of the live processes started here: those of the sessions they were started in,
        and those whose environment holds this HOME (crash handlers start sessions of their own;
        the environment of a sandboxed process cannot be read)."""
        mark = f"HOME={self.folder}".encode()
        sessions = {process.pid for process in self._started}

        def ours(pid):
            with open(f"/proc/{pid}/stat", "rb") as file:
                state, _, _, session = file.read().rsplit(b")", 1)[1].split()[:4]
            if state == b"Z":  # holds nothing
                return False
            if int(session) in sessions:
                return True
            with open(f"/proc/{pid}/environ", "rb") as file:
                return mark in file.read().split(b"\0")

        found = []
        for pid in filter(str.isdigit, os.listdir("/proc")):
            with contextlib.suppress(OSError):  # gone meanwhile, or not ours to read
                if ours(pid):
                    found.append(int(pid))
        return found

    def stop(self, asked_to_end=()):
        """Gives the processes of ASKED_TO_END a moment to end, asks the rest to (an X server then
        removes its socket), kills any still left, and removes the folder."""
        for process in asked_to_end:
            with contextlib.suppress(subprocess.TimeoutExpired):
                process.wait(timeout=CLOSE_GRACE_S)
        for ending in (signal.SIGTERM, signal.SIGKILL):
            deadline = time.monotonic() + CLOSE_GRACE_S
            for pid in self.running():
                with contextlib.suppress(ProcessLookupError):
                    os.kill(pid, ending)
            while self.running() and time.monotonic() < deadline:
                time.sleep(0.05)  # for them to end, and the kernel to reap them
        for process in self._started:
            process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)


def wait_for_download_in(folder, name):
    """The first complete file in FOLDER, as (its name, its bytes), once there is one; it is
    removed, out of the way of the next. Browsers write a download under a name of their own, or
    first as an empty file, and move it into place once it is whole. NAME is the browser's, for a
    Failure."""
    partial = (".part", ".crdownload", ".download", ".wkdownload")
    deadline = time.monotonic() + WAIT_TIMEOUT_S
    while True:
        names = os.listdir(folder) if os.path.isdir(folder) else []
        if not any(entry.endswith(partial) for entry in names):
            for entry in names:
                path = os.path.join(folder, entry)
                if os.path.isfile(path) and os.path.getsize(path) > 0:
                    with open(path, "rb") as file:
                        data = file.read()
                    os.remove(path)
                    return entry, data
        if time.monotonic() > deadline:
            raise Failure(f"expected a download in {folder} within {WAIT_TIMEOUT_S} s from {name}, saw {names}")
        time.sleep(0.05)  # no event tells of a download's end


# Under WebDriver, Firefox and WebKit dismiss a file chooser as soon as the page opens it: the
# page hears `cancel` at once. This stops that event before the page's own listeners, as a user
# who is still choosing would, and counts it: the chooser did open.
_HOLD_CHOOSER_CANCEL = """(() => {
    window.testChoosersOpened = 0;
    addEventListener('cancel', (event) => {
        if (event.target.type !== 'file') return;
        event.stopImmediatePropagation();
        ++window.testChoosersOpened;
    }, {capture: true});
})()"""


class WebDriverInput:
    """The primitives that Firefox's WebDriver BiDi and WebKit's classic WebDriver share: their
    input actions, which an engine performs with _perform(SOURCE), and the file choosers they
    dismiss, which each new document holds once the engine has called hold_choosers."""

    BUTTON_NUMBERS = {"left": 0, "right": 2}
    _wheels = 0  # the wheel sources used

    def hold_choosers(self):
        self.evaluate(_HOLD_CHOOSER_CANCEL)
        self._choosers_opened = 0

    def wait_for_file_chooser(self):
        self._choosers_opened += 1
        self.wait_until("window.testChoosersOpened", f"(opened) => opened >= {self._choosers_opened}",
                        "the page's <input type=file> to open its chooser")

    def send_keys(self, steps):
        actions = [{"type": "keyDown" if kind == "down" else "keyUp", "value": KEYS[name][4]} for kind, name in steps]
        self._perform({"type": "key", "id": "keyboard", "actions": actions})

    def send_pointer(self, steps):
        actions = []
        for kind, *rest in steps:
            if kind == "move":
                # WebDriver moves to whole CSS pixels.
                actions.append({"type": "pointerMove", "x": round(rest[0]), "y": round(rest[1]), "origin": "viewport"})
            else:
                actions.append({"type": "pointerDown" if kind == "down" else "pointerUp",
                                "button": self.BUTTON_NUMBERS[rest[0]]})
        self._perform({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": actions})

    def send_wheel(self, x, y, delta_y):
        # A source of its own for each turn: WebKitWebDriver takes the amounts of one wheel
        # source's turns as positions, so that a second turn of the same amount scrolls nothing.
        self._wheels += 1
        self._perform({"type": "wheel", "id": f"wheel {self._wheels}",
                       "actions": [{"type": "scroll", "x": round(x), "y": round(y), "deltaX": 0, "deltaY": delta_y}]})


# --- the browser ---------------------------------------------------------------------------------

# Evaluates to {held, seen}: SEEN is the last value of the state expression, HELD whether the test
# took it, within the deadline. A frame passes between tries (or 50 ms, should frames stop).
# Its own names start with $$, so that the state expression does not see them.
_WAIT = """(async () => {
    const $$deadline = performance.now() + %(timeout_ms)d;
    const $$holds = %(holds)s;
    for (;;) {
        let $$seen;
        try {
            $$seen = await (%(state)s);
        } catch (error) {
            $$seen = `threw ${error}`;
        }
        if ($$holds($$seen)) return {held: true, seen: $$seen};
        if (performance.now() > $$deadline) return {held: false, seen: $$seen};
        await new Promise((next) => { requestAnimationFrame(next); setTimeout(next, 50); });
    }
})()"""

# A file made in the page, given to its <input type=file> as a user's choice would be: %(name)s and
# %(bytes)s are its name as a JavaScript string and its bytes as an array.
_MADE_FILE = """(() => {
    const input = document.querySelector('input[type=file]');
    const files = new DataTransfer();
    files.items.add(new File([new Uint8Array(%(bytes)s)], %(name)s));
    input.files = files.files;
    input.dispatchEvent(new Event('input', {bubbles: true}));
    input.dispatchEvent(new Event('change', {bubbles: true}));
})()"""


class Browser:
    """A browser of its own showing one page, whatever its engine. As a context manager it leaves
    no process and no file behind, however the test ends.

    Each input step returns once the test probe has seen its events and, when `settled` is set,
    once the page says it has shown their effect: `settled` is (STATE, HOLDS), a JavaScript
    expression and a function that takes its value to true once every input so far has had its
    effect.

    An engine implements what only its protocol can do, and says its `name` and the device pixel
    `ratios` it can show:
      navigate_to(url)           returns once the new document has loaded
      evaluate(expression)       the JavaScript expression's value (a promise's once it settles), as
                                 JSON has it
      set_viewport(width, height, ratio)   a viewport of WIDTH x HEIGHT CSS pixels at RATIO
      screenshot(selector)       the device pixels of the element SELECTOR, as a Picture
      send_keys(steps)           ("down" or "up", a name of KEYS) each, modifiers held as pressed
      send_pointer(steps)        ("move", x, y), or ("down" or "up", "left" or "right")
      send_wheel(x, y, delta_y)  a wheel turn of DELTA_Y CSS pixels at (X, Y)
      wait_for_file_chooser()    returns once the page's <input type=file> has opened its chooser
      give_chosen_file(path)     the file PATH chosen in that chooser
      wait_for_download()        the next download, once complete: (its file's name, its bytes)
      close()                    ends every process of the browser and removes its files"""

    ratios = (1,)

    def __init__(self, prefix):
        self._processes = Processes(prefix)
        self._sent = Counter()  # the input events sent to this document, by the probe's names
        self._pointer = None    # where the last pointer event went
        self.settled = None
        self.name = prefix.strip(".")

    @property
    def folder(self):
        """The folder of the browser's files, its HOME."""
        return self._processes.folder

    def processes(self):
        """The ids of the browser's live processes; none once it is closed."""
        return self._processes.running()

    def __enter__(self):
        return self

    def __exit__(self, *_):
        self.close()

    def navigate(self, url):
        """Returns once the new document has loaded."""
        self.navigate_to(url)
        self._sent.clear()
        self._pointer = None

    # --- waits -----------------------------------------------------------------------------------

    def wait_until(self, state, holds, what, timeout=WAIT_TIMEOUT_S):
        """Returns the value of the JavaScript expression STATE (a promise's once it settles) once
        the JavaScript function HOLDS takes it to true, trying again at each frame; WHAT says, in
        the Failure after TIMEOUT seconds, what was expected of it, beside its last value."""
        outcome = self.evaluate(_WAIT % {"timeout_ms": timeout * 1000, "holds": holds, "state": state})
        if not outcome["held"]:
            raise Failure(f"expected {what} within {timeout} s in {self.name}, saw {outcome.get('seen')!r}")
        return outcome["seen"]

    def wait_for_value(self, expression, expected, what, timeout=WAIT_TIMEOUT_S):
        """Returns once the JavaScript EXPRESSION's value equals EXPECTED (as JSON compares it)."""
        self.wait_until(expression, f"(seen) => JSON.stringify(seen) === JSON.stringify({json.dumps(expected)})",
                        f"{what} to be {expected!r}", timeout)

    def wait_frame(self):
        """Returns once the page has begun another animation frame."""
        self.evaluate("new Promise((next) => requestAnimationFrame(() => next(true)))")

    def until(self, take, mismatch, what, timeout=WAIT_TIMEOUT_S):
        """TAKE()'s value once MISMATCH of it is None, taking it again after each frame; after
        TIMEOUT seconds a Failure says that WHAT was expected and what MISMATCH said last."""
        deadline = time.monotonic() + timeout
        while (problem := mismatch(value := take())) is not None:
            if time.monotonic() > deadline:
                raise Failure(f"expected {what} within {timeout} s in {self.name}; the last look saw {problem}")
            self.wait_frame()
        return value

    def settle(self, effect=True):
        """Waits until the probe has seen every event sent and the pointer where it went, and
        then, with EFFECT and `settled`, until the page has shown their effect."""
        conditions = [f"seen.seen.{kind} >= {count}" for kind, count in self._sent.items()]
        if self._pointer:
            x, y = self._pointer
            # Mouse events carry whole CSS pixels; WebDriver sends whole ones.
            conditions.append(f"seen.pointer && Math.abs(seen.pointer[0] - {x}) <= 1 "
                              f"&& Math.abs(seen.pointer[1] - {y}) <= 1")
        settled = self.settled if effect else None
        if settled:
            conditions.append(f"({settled[1]})(seen.page)")
        state = "{seen: testProbe.seen, pointer: testProbe.pointer, page: %s}" % (settled[0] if settled else "null")
        self.wait_until(state, f"(seen) => {' && '.join(conditions) or 'true'}",
                        f"the page to see the {dict(self._sent)} events sent"
                        + (f" and the pointer at {self._pointer}" if self._pointer else "")
                        + (", and to show their effect" if settled else ""))

    # --- keyboard --------------------------------------------------------------------------------

    def press(self, name, modifiers=(), settle=True):
        """Presses and releases the key KEYS[NAME] as a keyboard would, the MODIFIERS ("Control",
        "Shift") held around it: each modifier's press and release, and the key's press and
        release, is a step that has had its effect before the next. With SETTLE false, the key's
        own step waits only for the page to see it (a key that opens a dialog has its effect once
        the dialog is answered)."""
        for modifier in modifiers:
            self._send_keys([("down", modifier)])
        self._send_keys([("down", name), ("up", name)], settle)
        for modifier in reversed(modifiers):
            self._send_keys([("up", modifier)])

    def _send_keys(self, steps, settle=True):
        self.send_keys(steps)
        self._sent.update("keydown" if kind == "down" else "keyup" for kind, _ in steps)
        self.settle(settle)

    # --- mouse -----------------------------------------------------------------------------------

    def move(self, x, y):
        self.send_pointer([("move", x, y)])
        self._pointer = (x, y)
        self.settle()

    def press_button(self, button="left"):
        """Presses BUTTON where the pointer was moved last."""
        self.send_pointer([("down", button)])
        self._sent["mousedown"] += 1
        self.settle()

    def release_button(self, button="left"):
        self.send_pointer([("up", button)])
        self._sent["mouseup"] += 1
        self.settle()

    def click(self, x, y, button="left"):
        self.move(x, y)
        self.press_button(button)
        self.release_button(button)

    def drag(self, path, button="left"):
        """Presses BUTTON at the first (x, y) of PATH, moves through the others and releases it at
        the last, each step shown before the next. Past the viewport, mousemove reaches the page
        only while a button is held."""
        self.move(*path[0])
        self.press_button(button)
        for point in path[1:]:
            self.move(*point)
        self.release_button(button)

    def wheel(self, x, y, delta_y):
        """A wheel turn at (X, Y) that the page sees as deltaY DELTA_Y, in CSS pixels; negative is
        a turn away from the user."""
        self.send_wheel(x, y, delta_y)
        self._sent["wheel"] += 1
        self.settle()

    # --- files -----------------------------------------------------------------------------------

    def give_file(self, path):
        """Waits for the page's <input type=file> to open its chooser, and chooses the file PATH."""
        self.wait_for_file_chooser()
        self.give_chosen_file(os.path.abspath(path))

    def give_made_file(self, name, data):
        """Waits for the page's <input type=file> to open its chooser, and chooses a file called
        NAME holding DATA, made in the page: a name that the system's files could not have."""
        self.wait_for_file_chooser()
        self.evaluate(_MADE_FILE % {"name": json.dumps(name), "bytes": json.dumps(list(data))})
