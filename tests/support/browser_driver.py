#!/usr/bin/python3
# One headless Chromium driven through chromium-driver for a test program:
# it reads one command a line on stdin and answers each with one line on
# stdout, "ok" or "error", a tab and the escaped result. Fields are separated
# by tabs; backslash, tab and line feed inside a field are written as "\\",
# "\t" and "\n". It ends, closing the browser, when stdin ends.
#
#   open PATH WIDTH HEIGHT   load a local file in a viewport of WIDTH by HEIGHT
#                            CSS pixels at one device pixel each
#   eval EXPRESSION          String(value of the JavaScript expression)
#   click X Y                a left click of the mouse at viewport pixel (X, Y)
#   key NAME                 a press and release of the key NAME ("Tab", "Enter")
#   screenshot PATH          the viewport as raw RGB bytes, rows top down, in
#                            the file PATH; answers "WIDTH HEIGHT"
#   errors                   the console's errors since the last open or
#                            errors, one a line
#   wait SECONDS             answers after SECONDS
import base64
import os
import shutil
import struct
import sys
import tempfile
import time
import zlib
from pathlib import Path

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

CHROMIUM = "/usr/bin/chromium"
DRIVER = "/usr/bin/chromedriver"


def escape(text):
    return text.replace("\\", "\\\\").replace("\t", "\\t").replace("\n", "\\n")


def unescape(text):
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "\\" and i + 1 < len(text):
            i += 1
            c = {"n": "\n", "t": "\t"}.get(text[i], text[i])
        out.append(c)
        i += 1
    return "".join(out)


def png_to_rgb(data):
    """Width, height and RGB rows of an 8-bit, non-interlaced RGB or RGBA PNG."""
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("unexpected PNG format")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        previous = line
    rgb = bytearray()
    for line in rows:
        if channels == 3:
            rgb += line
        else:
            for i in range(0, stride, 4):
                rgb += line[i:i + 3]
    return width, height, bytes(rgb)


def start(profile):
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
    return webdriver.Chrome(service=Service(executable_path=DRIVER), options=options)


def serve(driver):
    for line in sys.stdin:
        fields = [unescape(f) for f in line.rstrip("\n").split("\t")]
        op, args = fields[0], fields[1:]
        try:
            if op == "open":
                path, width, height = args[0], int(args[1]), int(args[2])
                scale = int(args[3]) if len(args) > 3 else 1
                driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                       {"width": width, "height": height, "deviceScaleFactor": scale,
                                        "mobile": False})
                driver.get_log("browser")  # the messages of earlier pages
                driver.get(Path(path).resolve().as_uri())
                result = ""
            elif op == "eval":
                result = str(driver.execute_script("return String(eval(arguments[0]));", args[0]))
            elif op == "click":
                x, y = float(args[0]), float(args[1])
                for kind in ("mouseMoved", "mousePressed", "mouseReleased"):
                    event = {"type": kind, "x": x, "y": y}
                    if kind != "mouseMoved":
                        event.update(button="left", clickCount=1)
                    driver.execute_cdp_cmd("Input.dispatchMouseEvent", event)
                result = ""
            elif op == "key":
                name = args[0]
                codes = {"Tab": 9, "Enter": 13}
                for kind in ("rawKeyDown", "char", "keyUp"):
                    if kind == "char" and name != "Enter":
                        continue
                    event = {"type": kind, "key": name, "code": name, "windowsVirtualKeyCode": codes[name]}
                    if kind == "char":
                        event["text"] = "\r"
                    driver.execute_cdp_cmd("Input.dispatchKeyEvent", event)
                result = ""
            elif op == "screenshot":
                shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
                width, height, rgb = png_to_rgb(base64.b64decode(shot["data"]))
                Path(args[0]).write_bytes(rgb)
                result = "%d %d" % (width, height)
            elif op == "errors":
                result = "\n".join(e["message"] for e in driver.get_log("browser") if e["level"] == "SEVERE")
            elif op == "wait":
                time.sleep(float(args[0]))
                result = ""
            else:
                raise ValueError("unknown command " + op)
            answer = "ok\t" + escape(result)
        except Exception as e:  # the test reports it; the browser stays up
            answer = "error\t" + escape("%s: %s" % (type(e).__name__, e))
        sys.stdout.write(answer + "\n")
        sys.stdout.flush()


def main():
    profile = tempfile.mkdtemp(prefix="ornivel-chromium-")
    try:
        driver = start(profile)
    except Exception as e:
        sys.stdout.write("error\t" + escape("cannot start Chromium: %s" % e) + "\n")
        sys.stdout.flush()
        shutil.rmtree(profile, ignore_errors=True)
        return 1
    sys.stdout.write("ok\t" + escape(driver.capabilities.get("browserVersion", "")) + "\n")
    sys.stdout.flush()
    try:
        serve(driver)
    finally:
        driver.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
