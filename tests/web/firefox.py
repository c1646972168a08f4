"""Debian's Firefox ESR for the browser tests, headless, driven over the WebDriver BiDi protocol it
speaks itself (no geckodriver) with python3-websocket; see harness.Browser for what every engine
offers. It emulates device pixel ratios; it has no File System Access pickers."""

import base64
import json
import os
import subprocess

import harness
from harness import Failure, ProtocolError

FIREFOX = "/usr/bin/firefox-esr"

# The test profile: downloads go to its folder without asking, and nothing reaches the network,
# where Firefox would look up its settings, updates and add-ons (all but 127.0.0.1 meets a dead
# proxy).
_PREFERENCES = {
    "browser.download.folderList": 2,
    "browser.download.useDownloadDir": True,
    "browser.download.always_ask_before_handling_new_types": False,
    "network.dns.native-is-localhost": True,
    "network.proxy.type": 1,
    "network.proxy.http": "127.0.0.1",
    "network.proxy.http_port": 9,
    "network.proxy.ssl": "127.0.0.1",
    "network.proxy.ssl_port": 9,
    "app.update.disabledForTesting": True,
    "browser.shell.checkDefaultBrowser": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
}


class Browser(harness.WebDriverInput, harness.Browser):
    """A headless Firefox with one tab. PREFERENCES are added to its test profile's."""

    ratios = (1, 2)

    def __init__(self, preferences=None):
        super().__init__("blockedit-firefox.")
        self._downloads = os.path.join(self.folder, "downloads")
        profile = os.path.join(self.folder, "profile")
        os.makedirs(profile)
        with open(os.path.join(profile, "user.js"), "w", encoding="utf-8") as file:
            for name, value in {**_PREFERENCES, "browser.download.dir": self._downloads,
                                **(preferences or {})}.items():
                file.write(f"user_pref({json.dumps(name)}, {json.dumps(value)});\n")
        self._socket = self._firefox = self._log = None
        try:
            self._firefox = self._processes.start(
                [FIREFOX, "--headless", "--no-remote", "--remote-debugging-port", "0", "--profile", profile],
                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
            self._log = harness.LogReader(self._firefox.stderr, os.path.join(self.folder, "firefox.log"),
                                          "WebDriver BiDi listening on ")
            url = self._log.wait_for_line(self._firefox, "Firefox").split()[-1]
            self._socket = harness.MessageSocket(url + "/session", "Firefox")
            capabilities = self.call("session.new", capabilities={})["capabilities"]
            self.name = f"Firefox {capabilities['browserVersion']}"
            self.call("session.subscribe", events=["browsingContext.downloadWillBegin"])
            self._context = self.call("browsingContext.getTree")["contexts"][0]["context"]
        except BaseException:
            self.close()
            raise

    def close(self):
        if self._socket:
            self._socket.close({"method": "browser.close", "params": {}})
            self._socket = None
        self._processes.stop([self._firefox] if self._firefox else [])
        if self._log:
            self._log.join()

    def call(self, method, **params):
        reply = self._socket.command({"method": method, "params": params})
        if reply.get("type") == "error":
            raise ProtocolError(f"{method} {params}: {reply['error']}: {reply.get('message')}")
        return reply["result"]

    def _element(self, selector):
        """The shared reference of the element SELECTOR."""
        result = self.call("script.evaluate", expression=f"document.querySelector({json.dumps(selector)})",
                           target={"context": self._context}, awaitPromise=False)["result"]
        if result.get("type") != "node":
            raise Failure(f"expected an element {selector} in the page, saw {result}")
        return {"sharedId": result["sharedId"]}

    def _perform(self, source):
        self.call("input.performActions", context=self._context, actions=[source])

    # --- the primitives --------------------------------------------------------------------------

    def navigate_to(self, url):
        self.call("browsingContext.navigate", context=self._context, url=url, wait="complete")
        self.hold_choosers()

    def evaluate(self, expression):
        # Through JSON, as DevTools' returnByValue gives it.
        result = self.call("script.evaluate", expression=f"(async () => JSON.stringify(await ({expression})))()",
                           target={"context": self._context}, awaitPromise=True)
        if result["type"] == "exception":
            raise Failure(f"{expression}: threw {result['exceptionDetails']['text']}")
        value = result["result"]
        return json.loads(value["value"]) if value["type"] == "string" else None

    def set_viewport(self, width, height, ratio):
        self.call("browsingContext.setViewport", context=self._context, viewport={"width": width, "height": height},
                  devicePixelRatio=ratio)

    def screenshot(self, selector):
        data = self.call("browsingContext.captureScreenshot", context=self._context,
                         clip={"type": "element", "element": self._element(selector)})["data"]
        return harness.Picture.from_png(base64.b64decode(data))

    def give_chosen_file(self, path):
        self.call("input.setFiles", context=self._context, element=self._element("input[type=file]"), files=[path])

    def wait_for_download(self):
        self._socket.wait_for_event(lambda event: event["method"] == "browsingContext.downloadWillBegin",
                                    "browsingContext.downloadWillBegin")
        return harness.wait_for_download_in(self._downloads, self.name)
