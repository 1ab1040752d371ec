#!/usr/bin/python3
# One headless Firefox for a test program, driven through its own WebDriver
# BiDi agent over a WebSocket, speaking the line protocol of browser_lines.py
# on stdin and stdout. The browser runs in a fresh profile in a temporary
# folder, in a process group of its own that is killed at the end, and dies
# with this driver when the driver is killed.
import base64
import ctypes
import hashlib
import json
import os
import re
import signal
import socket
import subprocess
import sys
import time
from pathlib import Path

import browser_lines

FIREFOX = "/usr/bin/firefox-esr"
# Longest waits: for the browser to listen, and for one answer of it.
START_SECONDS = 90
ANSWER_SECONDS = 100

# Read before the first window opens: no first-run, welcome or update pages,
# no default-browser question, nothing fetched from the network on its own
# (the agent sets further such preferences once it runs).
PREFERENCES = {
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.page": 0,
    "browser.startup.homepage": "about:blank",
    "browser.startup.homepage_override.mstone": "ignore",
    "startup.homepage_welcome_url": "about:blank",
    "startup.homepage_welcome_url.additional": "",
    "browser.aboutwelcome.enabled": False,
    "browser.newtabpage.enabled": False,
    "trailhead.firstrun.didSeeAboutWelcome": True,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "toolkit.telemetry.enabled": False,
    "app.update.disabledForTesting": True,
    "app.update.auto": False,
    "app.normandy.enabled": False,
    "messaging-system.rsexperimentloader.enabled": False,
    "services.settings.server": "data:,#remote-settings-dummy/v1",
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.tabs.warnOnClose": False,
    "general.smoothScroll": False,
    # Focus events as in a window that has the focus: a headless window
    # never has it.
    "focusmanager.testmode": True,
    # The agent itself, and the preferences it recommends for automation.
    "remote.prefs.recommended": True,
}

KEYS = {"Tab": "\ue004", "Enter": "\ue007"}


def unmask(data, mask):
    """Data masked with the four bytes of mask, or unmasked again."""
    key = (mask * (len(data) // 4 + 1))[:len(data)]
    return (int.from_bytes(data, "big") ^ int.from_bytes(key, "big")).to_bytes(len(data), "big")


class WebSocket:
    """A WebSocket client (RFC 6455) for text messages, over one socket."""

    GUID = b"258EAFA5-E914-47DA-95CA-C5AB0DC85B11"

    def __init__(self, host, port, path):
        self.sock = socket.create_connection((host, port), timeout=ANSWER_SECONDS)
        key = base64.b64encode(os.urandom(16))
        self.sock.sendall(b"GET %s HTTP/1.1\r\nHost: %s:%d\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                          b"Sec-WebSocket-Key: %s\r\nSec-WebSocket-Version: 13\r\n\r\n"
                          % (path.encode(), host.encode(), port, key))
        self.pending = bytearray()
        while b"\r\n\r\n" not in self.pending:
            self.pending += self.receive_some()
        end = self.pending.index(b"\r\n\r\n")
        head = bytes(self.pending[:end]).decode("latin-1").split("\r\n")
        del self.pending[:end + 4]
        accept = base64.b64encode(hashlib.sha1(key + self.GUID).digest()).decode()
        fields = {k.strip().lower(): v.strip() for k, _, v in (h.partition(":") for h in head[1:])}
        if " 101 " not in head[0] + " " or fields.get("sec-websocket-accept") != accept:
            raise ConnectionError("the WebSocket handshake failed: " + head[0])

    def receive_some(self):
        chunk = self.sock.recv(1 << 20)
        if not chunk:
            raise ConnectionError("the browser closed the connection")
        return chunk

    def read(self, count):
        while len(self.pending) < count:
            self.pending += self.receive_some()
        data = bytes(self.pending[:count])
        del self.pending[:count]
        return data

    def send_frame(self, opcode, payload):
        header = bytearray([0x80 | opcode])
        if len(payload) < 126:
            header.append(0x80 | len(payload))
        elif len(payload) < 1 << 16:
            header += bytes([0x80 | 126]) + len(payload).to_bytes(2, "big")
        else:
            header += bytes([0x80 | 127]) + len(payload).to_bytes(8, "big")
        mask = os.urandom(4)  # a client masks every frame it sends
        self.sock.sendall(bytes(header) + mask + unmask(payload, mask))

    def send(self, text):
        self.send_frame(0x1, text.encode("utf-8"))

    def receive(self):
        """The next text message; answers pings on the way."""
        message = bytearray()
        while True:
            first, second = self.read(2)
            length = second & 0x7F
            if length == 126:
                length = int.from_bytes(self.read(2), "big")
            elif length == 127:
                length = int.from_bytes(self.read(8), "big")
            mask = self.read(4) if second & 0x80 else None
            payload = self.read(length)
            if mask:
                payload = unmask(payload, mask)
            opcode = first & 0x0F
            if opcode == 0x8:
                raise ConnectionError("the browser closed the connection")
            if opcode == 0x9:
                self.send_frame(0xA, payload)
                continue
            if opcode in (0x0, 0x1):
                message += payload
                if first & 0x80:
                    return message.decode("utf-8")

    def close(self):
        try:
            self.send_frame(0x8, b"")
        except OSError:
            pass
        self.sock.close()


def die_with_parent():
    # In the child before it runs Firefox: killed when this driver dies,
    # however it dies.
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


class Firefox:
    def __init__(self, profile):
        home = Path(profile)
        (home / "user.js").write_text("".join("user_pref(%s, %s);\n" % (json.dumps(k), json.dumps(v))
                                              for k, v in PREFERENCES.items()))
        self.log_path = home / "driver-output.log"
        self.process = None
        self.socket = None
        self.next_id = 0
        self.console = []
        environment = dict(os.environ, MOZ_HEADLESS="1", MOZ_CRASHREPORTER_DISABLE="1")
        environment.pop("DISPLAY", None)
        environment.pop("WAYLAND_DISPLAY", None)
        with open(self.log_path, "wb") as log:
            # Port 0: the browser takes a free port and names it in its output.
            self.process = subprocess.Popen(
                [FIREFOX, "--headless", "--no-remote", "--remote-debugging-port=0", "--profile", profile,
                 "about:blank"],
                stdin=subprocess.DEVNULL, stdout=log, stderr=log, env=environment, start_new_session=True,
                preexec_fn=die_with_parent)
        try:
            self.connect()
        except BaseException:
            self.quit()
            raise

    def output(self):
        try:
            return self.log_path.read_text(errors="replace")
        except OSError:
            return ""

    def connect(self):
        deadline = time.monotonic() + START_SECONDS
        while True:
            found = re.search(r"WebDriver BiDi listening on ws://([0-9.]+):([0-9]+)", self.output())
            if found:
                break
            if self.process.poll() is not None:
                raise RuntimeError("Firefox ended with %s: %s" % (self.process.returncode, self.output()[-2000:]))
            if time.monotonic() > deadline:
                raise RuntimeError("Firefox did not listen within %d s: %s" % (START_SECONDS, self.output()[-2000:]))
            time.sleep(0.1)
        self.socket = WebSocket(found.group(1), int(found.group(2)), "/session")
        session = self.command("session.new", {"capabilities": {}})
        self.version = session["capabilities"].get("browserVersion", "")
        self.command("session.subscribe", {"events": ["log.entryAdded"]})
        self.context = self.command("browsingContext.getTree", {"maxDepth": 0})["contexts"][0]["context"]
        self.new_tab()

    def new_tab(self):
        # The start page's tab never has the focus, nor a tab that a Tab
        # past its last element has left, and a page without it gets no
        # focus events: a page loads again in a new tab, made the active
        # one, where it has not the focus.
        last, self.context = self.context, self.command("browsingContext.create", {"type": "tab"})["context"]
        self.command("browsingContext.activate", {"context": self.context})
        self.command("browsingContext.close", {"context": last})

    def command(self, method, params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.receive())
            if message.get("type") == "event":
                self.event(message)
            elif message.get("id") == self.next_id:
                if message.get("type") == "error":
                    raise RuntimeError("%s: %s: %s" % (method, message.get("error"), message.get("message")))
                return message["result"]

    def event(self, message):
        entry = message.get("params", {})
        if message.get("method") == "log.entryAdded" and entry.get("level") == "error":
            source = entry.get("source", {}).get("context")
            if source in (None, self.context):
                self.console.append(entry.get("text") or "")

    def open(self, path, width, height, scale=1):
        for attempt in range(2):
            self.command("browsingContext.setViewport", {"context": self.context,
                                                         "viewport": {"width": width, "height": height},
                                                         "devicePixelRatio": scale})
            self.console = []  # the messages of earlier pages
            self.command("browsingContext.navigate", {"context": self.context,
                                                      "url": Path(path).resolve().as_uri(), "wait": "complete"})
            if attempt or self.evaluate("document.hasFocus()") == "true":
                break
            self.new_tab()

    def evaluate(self, expression):
        result = self.command("script.callFunction", {
            "functionDeclaration": "function (e) { return String(eval(e)); }",
            "arguments": [{"type": "string", "value": expression}],
            "target": {"context": self.context}, "awaitPromise": False, "userActivation": True})
        if result.get("type") == "exception":
            raise RuntimeError(result["exceptionDetails"].get("text", "an exception"))
        return result["result"].get("value", "")

    def actions(self, source):
        self.command("input.performActions", {"context": self.context, "actions": [source]})

    def click(self, x, y):
        self.actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": [
            {"type": "pointerMove", "x": round(x), "y": round(y)},
            {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}]})

    def key(self, name):
        self.actions({"type": "key", "id": "keyboard", "actions": [
            {"type": "keyDown", "value": KEYS[name]}, {"type": "keyUp", "value": KEYS[name]}]})

    def screenshot(self):
        shot = self.command("browsingContext.captureScreenshot", {"context": self.context, "origin": "viewport"})
        return browser_lines.png_to_rgb(base64.b64decode(shot["data"]))

    def errors(self):
        self.evaluate("1")  # the events sent before its answer
        found, self.console = self.console, []
        return found

    def quit(self):
        if self.socket:
            try:
                self.command("browser.close", {})
            except Exception:
                pass
            self.socket.close()
            self.socket = None
        if self.process:
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            # The content processes too.
            try:
                os.killpg(self.process.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
            self.process = None


if __name__ == "__main__":
    sys.exit(browser_lines.run("Firefox", Firefox))
