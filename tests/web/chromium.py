"""Debian's headless Chromium for the browser tests, driven over its DevTools protocol with
python3-websocket; see harness.Browser for what every engine offers. It alone emulates device
pixel ratios other than 1 and has the File System Access pickers, which it can pick from the
page's private file system."""

import base64
import json
import os
import subprocess

import harness
from harness import Failure, ProtocolError, expect_equal

CHROMIUM = "/usr/bin/chromium"
# Input.dispatchKeyEvent's modifier bits, and Input.dispatchMouseEvent's button bits.
MODIFIER_BITS = {"Control": 2, "Shift": 8}
BUTTON_BITS = {"left": 1, "right": 2}
BROWSER_DOMAINS = ("Browser.", "Target.")  # the browser's commands and events; the rest are the tab's


# Picks in the page's Origin Private File System, at once; the page's own use of the handles then
# runs as with a file the user picked. %s is the file's name as a JavaScript string.
_PRIVATE_PICKERS = """(() => {
    const name = %s;
    const folder = () => navigator.storage.getDirectory();
    window.showOpenFilePicker = async () => [await (await folder()).getFileHandle(name)];
    window.showSaveFilePicker = async () => (await folder()).getFileHandle(name, {create: true});
})();"""
_NO_PICKERS = "delete window.showOpenFilePicker; delete window.showSaveFilePicker;"


class Browser(harness.Browser):
    """A headless Chromium with one tab, attached. Downloads are allowed from the start, and every
    file chooser is reported instead of opening."""

    ratios = (1, 1.5, 2)

    def __init__(self):
        super().__init__("blockedit-chromium.")
        self._downloads = os.path.join(self.folder, "downloads")
        self._connection = self._browser = self._chooser = self._session = None
        self._log = None
        self._modifiers = 0  # MODIFIER_BITS held
        self._buttons = 0    # BUTTON_BITS held
        self._at = (0, 0)    # where the pointer was moved last
        self._scale = 1
        try:
            self._browser = self._processes.start(
                [CHROMIUM, "--headless=new", "--no-sandbox", "--remote-debugging-port=0",
                 f"--user-data-dir={os.path.join(self.folder, 'profile')}", "--hide-scrollbars",
                 "--no-first-run", "about:blank"],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            self._log = harness.LogReader(self._browser.stderr, os.path.join(self.folder, "chromium.log"),
                                          "DevTools listening on ")
            self._connection = harness.MessageSocket(self._log.wait_for_line(self._browser, "Chromium").split()[-1],
                                                     "Chromium")
            self.name = "Chromium " + self.call("Browser.getVersion")["product"].split("/")[-1]
            self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self._downloads, eventsEnabled=True)
            targets = self.call("Target.getTargets")["targetInfos"]
            target = next(t["targetId"] for t in targets if t["type"] == "page")
            self._session = self.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
            self.call("Page.enable")
            self.call("Page.setInterceptFileChooserDialog", enabled=True)
        except BaseException:
            self.close()
            raise

    def close(self):
        if self._connection:
            self._connection.close({"method": "Browser.close", "params": {}})
            self._connection = None
        self._processes.stop([self._browser] if self._browser else [])
        if self._log:
            self._log.join()  # its pipe ends with the browser's processes

    def _session_of(self, method):
        return None if method.startswith(BROWSER_DOMAINS) else self._session

    def call(self, method, **params):
        """The result of METHOD, in the tab's session unless it is the browser's."""
        message = {"method": method, "params": params}
        if session := self._session_of(method):
            message["sessionId"] = session
        reply = self._connection.command(message)
        if "error" in reply:
            raise ProtocolError(f"{method} {params}: {reply['error']['message']}")
        return reply["result"]

    def _wait_for(self, method, accept=lambda params: True):
        """The parameters of the next event METHOD that ACCEPT takes."""
        session = self._session_of(method)
        return self._connection.wait_for_event(
            lambda event: event["method"] == method and event.get("sessionId") == session and accept(event["params"]),
            method)["params"]

    # --- the primitives --------------------------------------------------------------------------

    def navigate_to(self, url):
        self._connection.discard(lambda event: event["method"] == "Page.loadEventFired")
        result = self.call("Page.navigate", url=url)
        if "errorText" in result:
            raise Failure(f"expected {url} to load, saw {result['errorText']}")
        # Only a change of the fragment makes no new document (and no loaderId) to wait for.
        if "loaderId" in result:
            self._wait_for("Page.loadEventFired")

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, awaitPromise=True, returnByValue=True)
        if "exceptionDetails" in result:
            details = result["exceptionDetails"]
            raise Failure(f"{expression}: threw {details.get('exception', {}).get('description', details['text'])}")
        return result["result"].get("value")

    def set_viewport(self, width, height, ratio):
        self._scale = ratio
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                  mobile=False)

    def screenshot(self, selector):
        clip = self.evaluate(f"(({{x, y, width, height}}) => ({{x, y, width, height, scale: 1}}))"
                             f"(document.querySelector({json.dumps(selector)}).getBoundingClientRect())")
        data = self.call("Page.captureScreenshot", format="png", clip=clip)["data"]
        return harness.Picture.from_png(base64.b64decode(data))

    def send_keys(self, steps):
        for kind, name in steps:
            key, code, number, text, _ = harness.KEYS[name]
            if name in MODIFIER_BITS:
                if kind == "down":
                    self._modifiers |= MODIFIER_BITS[name]
                else:
                    self._modifiers &= ~MODIFIER_BITS[name]
            if self._modifiers & MODIFIER_BITS["Shift"] and len(key) == 1:
                key, text = key.upper(), text.upper()
            if self._modifiers & ~MODIFIER_BITS["Shift"]:
                text = ""  # a shortcut types nothing
            fields = {"key": key, "code": code, "windowsVirtualKeyCode": number, "modifiers": self._modifiers}
            if kind == "up":
                fields["type"] = "keyUp"
            elif text:
                fields.update(type="keyDown", text=text)
            else:
                fields["type"] = "rawKeyDown"
            self.call("Input.dispatchKeyEvent", **fields)

    def send_pointer(self, steps):
        for kind, *rest in steps:
            if kind == "move":
                self._at = tuple(rest)
                held = next((name for name, bit in BUTTON_BITS.items() if self._buttons & bit), "none")
                self._mouse("mouseMoved", button=held)
            elif kind == "down":
                self._buttons |= BUTTON_BITS[rest[0]]
                self._mouse("mousePressed", button=rest[0], clickCount=1)
            else:
                self._buttons &= ~BUTTON_BITS[rest[0]]
                self._mouse("mouseReleased", button=rest[0], clickCount=1)

    def send_wheel(self, x, y, delta_y):
        # The protocol's delta is in device pixels.
        self._at = (x, y)
        self._mouse("mouseWheel", deltaX=0, deltaY=delta_y * self._scale)

    def _mouse(self, kind, **fields):
        x, y = self._at
        self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, buttons=self._buttons, **fields)

    def wait_for_file_chooser(self):
        opened = self._wait_for("Page.fileChooserOpened")
        if "backendNodeId" not in opened:
            raise Failure("expected a file chooser of an <input type=file>, saw a File System Access picker")
        self._chooser = opened["backendNodeId"]

    def give_chosen_file(self, path):
        self.call("DOM.setFileInputFiles", files=[path], backendNodeId=self._chooser)

    def wait_for_download(self):
        begun = self._wait_for("Browser.downloadWillBegin")
        ended = self._wait_for("Browser.downloadProgress",
                               lambda p: p["guid"] == begun["guid"] and p["state"] != "inProgress")
        expect_equal(f"the state of the download of {begun['suggestedFilename']}", "completed", ended["state"])
        # Not always the suggested name: a second file of that name is saved as "NAME (1)".
        with open(ended["filePath"], "rb") as file:
            return begun["suggestedFilename"], file.read()

    # --- the File System Access pickers ----------------------------------------------------------

    def use_private_file_pickers(self, name):
        """From the next document on, showOpenFilePicker and showSaveFilePicker pick the file NAME of
        the Origin Private File System, at once (the open picker fails when it does not exist).
        Scripts for new documents run in the order they were added, this one after any earlier."""
        self.call("Page.addScriptToEvaluateOnNewDocument", source=_PRIVATE_PICKERS % json.dumps(name))

    def remove_file_pickers(self):
        """From the next document on, the page finds no showOpenFilePicker or showSaveFilePicker,
        as in the other engines."""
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
