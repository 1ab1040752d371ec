# The line protocol that the tests' browser drivers (browser_driver.py for
# Chromium, firefox_driver.py for Firefox) speak, and the PNG reader of their
# screenshots. A driver reads one command a line on stdin and answers each
# with one line on stdout, "ok" or "error", a tab and the escaped result; its
# first line, before any command, is "ok" and the browser's version, or
# "error" and why the browser did not start. Fields are separated by tabs;
# backslash, tab and line feed inside a field are written as "\\", "\t" and
# "\n". It ends, closing the browser, when stdin ends.
#
#   open PATH WIDTH HEIGHT [SCALE]
#                            load a local file in a viewport of WIDTH by HEIGHT
#                            CSS pixels at SCALE (default 1) device pixels to a
#                            CSS pixel each way, and wait for it to load
#   eval EXPRESSION          String(value of the JavaScript expression)
#   click X Y                a left click of the mouse at viewport pixel (X, Y)
#   key NAME                 a press and release of the key NAME ("Tab", "Enter")
#   screenshot PATH          the viewport in device pixels as raw RGB bytes,
#                            rows top down, in the file PATH; answers
#                            "WIDTH HEIGHT"
#   errors                   the console's errors since the last open or
#                            errors, one a line
#   wait SECONDS             answers after SECONDS
#
# A browser object for serve() has open(path, width, height, scale),
# evaluate(expression) -> str, click(x, y), key(name), screenshot() -> (width,
# height, rgb), errors() -> [str], version and quit().
import array
import itertools
import shutil
import struct
import sys
import tempfile
import time
import zlib
from pathlib import Path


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
    pos, idat, width = 8, [], 0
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
            idat.append(body)
    raw = zlib.decompress(b"".join(idat))
    stride = width * channels
    # Bytewise sums of whole rows at once, as numbers: the low seven bits of
    # each byte added, the top bit put back without a carry.
    low = int.from_bytes(b"\x7f" * stride, "little")
    top = int.from_bytes(b"\x80" * stride, "little")
    image, previous = bytearray(), bytes(stride)
    for at in range(0, height * (stride + 1), stride + 1):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        if kind == 1:
            # Each channel's running sum, modulo 256: the low bytes of
            # 32-bit sums.
            for c in range(channels):
                line[c::channels] = array.array("I", itertools.accumulate(line[c::channels])).tobytes()[::4]
        elif kind == 2:
            a, b = int.from_bytes(line, "little"), int.from_bytes(previous, "little")
            line = bytearray((((a & low) + (b & low)) ^ ((a ^ b) & top)).to_bytes(stride, "little"))
        elif kind in (3, 4):
            for i in range(stride):
                a = line[i - channels] if i >= channels else 0
                b = previous[i]
                if kind == 3:
                    line[i] = (line[i] + (a + b) // 2) & 255
                else:
                    c = previous[i - channels] if i >= channels else 0
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        elif kind != 0:
            raise ValueError("unknown PNG filter %d" % kind)
        image += line
        previous = line
    if channels == 3:
        return width, height, bytes(image)
    rgb = bytearray(width * height * 3)
    for c in range(3):
        rgb[c::3] = image[c::4]
    return width, height, bytes(rgb)


def serve(browser, lines=sys.stdin, out=sys.stdout):
    for line in lines:
        fields = [unescape(f) for f in line.rstrip("\n").split("\t")]
        op, args = fields[0], fields[1:]
        try:
            if op == "open":
                scale = int(args[3]) if len(args) > 3 else 1
                browser.open(args[0], int(args[1]), int(args[2]), scale)
                result = ""
            elif op == "eval":
                result = browser.evaluate(args[0])
            elif op == "click":
                browser.click(float(args[0]), float(args[1]))
                result = ""
            elif op == "key":
                if args[0] not in ("Tab", "Enter"):
                    raise ValueError("unknown key " + args[0])
                browser.key(args[0])
                result = ""
            elif op == "screenshot":
                width, height, rgb = browser.screenshot()
                Path(args[0]).write_bytes(rgb)
                result = "%d %d" % (width, height)
            elif op == "errors":
                result = "\n".join(browser.errors())
            elif op == "wait":
                time.sleep(float(args[0]))
                result = ""
            else:
                raise ValueError("unknown command " + op)
            answer = "ok\t" + escape(result)
        except Exception as e:  # the test reports it; the browser stays up
            answer = "error\t" + escape("%s: %s" % (type(e).__name__, e))
        out.write(answer + "\n")
        out.flush()


def run(name, start):
    """A driver's whole life: start(profile folder) gives the browser, which
    then serves the commands on stdin; the browser is closed and its profile
    removed however the input ends."""
    profile = tempfile.mkdtemp(prefix="ornivel-%s-" % name.lower())
    try:
        browser = start(profile)
    except Exception as e:
        sys.stdout.write("error\t" + escape("cannot start %s: %s" % (name, e)) + "\n")
        sys.stdout.flush()
        shutil.rmtree(profile, ignore_errors=True)
        return 1
    sys.stdout.write("ok\t" + escape(browser.version) + "\n")
    sys.stdout.flush()
    try:
        serve(browser)
    finally:
        browser.quit()
        shutil.rmtree(profile, ignore_errors=True)
    return 0
