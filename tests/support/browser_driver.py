#!/usr/bin/python3
# One headless Chromium driven through chromium-driver for a test program,
# speaking the line protocol of browser_lines.py on stdin and stdout.
import base64
import os
import sys
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

import browser_lines

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


class Chromium:
    def __init__(self, profile):
        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        flags = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update", "--disable-sync",
                 "--hide-scrollbars", "--user-data-dir=" + profile]
        if os.geteuid() == 0:
            flags.append("--no-sandbox")  # the sandbox refuses to run as root
        for f in flags:
            options.add_argument(f)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service(executable_path=DRIVER), options=options)
        self.version = self.driver.capabilities.get("browserVersion", "")

    def open(self, path, width, height, scale=1):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": scale,
                                     "mobile": False})
        self.driver.get_log("browser")  # the messages of earlier pages
        self.driver.get(Path(path).resolve().as_uri())

    def evaluate(self, expression):
        return str(self.driver.execute_script("return String(eval(arguments[0]));", expression))

    def click(self, x, y):
        for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
            event = {"type": kind, "x": x, "y": y}
            if kind != "mouseMoved":
                event.update(button="left", clickCount=1)
            self.driver.execute_cdp_cmd("Input.dispatchMouseEvent", event)

    def key(self, name):
        codes = {"Tab": 9, "Enter": 13}
        for kind in ("rawKeyDown", "char", "keyUp"):
            if kind == "char" and name != "Enter":
                continue
            event = {"type": kind, "key": name, "code": name, "windowsVirtualKeyCode": codes[name]}
            if kind == "char":
                event["text"] = "\r"
            self.driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)

    def screenshot(self):
        shot = self.driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
        return browser_lines.png_to_rgb(base64.b64decode(shot["data"]))

    def errors(self):
        return [e["message"] for e in self.driver.get_log("browser") if e["level"] == "SEVERE"]

    def quit(self):
        self.driver.quit()


if __name__ == "__main__":
    sys.exit(browser_lines.run("Chromium", Chromium))
