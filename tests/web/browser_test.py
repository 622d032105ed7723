#!/usr/bin/env python3
"""The browser build in headless Chromium, driven through the DevTools protocol.

Serves build/web on a free loopback port with Python's plain static server (no special
headers, as an ordinary host; it sends the build's gzip copies as a host with compression
does), loads the page and checks what a player sees:
the loading screen, then the board of level 1, both drawn (screenshots with many colours);
a mouse drag flips the tomato onto its neighbour, a second drag and three taps win and
eat the level, and the pass level stored in IndexedDB survives a reload; the browser's
languages choose the game's (phone_test.py plays it on a phone); a copy of the build with
a broken food catalogue says so in one line and does not start. Prints the page-load to
first-frame time and what the first visit transferred, by file. Exits 77 (CTest's skip)
with one line when Chromium or the browser build is not there.
Usage: browser_test.py SOURCE_DIR [--keep DIR] [--build DIR] (--keep writes the screenshots
there; --build tests another browser build than SOURCE_DIR/build/web).
"""
import base64
import contextlib
import gzip
import http.server
import importlib.util
import json
import os
import re
import shutil
import socket
import sqlite3
import struct
import subprocess
import sys
import tempfile
import threading
import time
import zlib

SKIP = 77


def skip(why):
    print(f"browser test skipped: {why}")
    sys.exit(SKIP)


class DevTools:
    """A minimal WebSocket client (RFC 6455, text frames) speaking the DevTools protocol."""

    def __init__(self, url):
        host, _, path = url.removeprefix("ws://").partition("/")
        name, _, port = host.partition(":")
        self.sock = socket.create_connection((name, int(port)), timeout=60)
        key = base64.b64encode(os.urandom(16)).decode()
        self.sock.sendall((f"GET /{path} HTTP/1.1\r\nHost: {host}\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
                           f"Sec-WebSocket-Key: {key}\r\nSec-WebSocket-Version: 13\r\n\r\n").encode())
        reply = b""
        while b"\r\n\r\n" not in reply:
            reply += self.sock.recv(4096)
        head, _, self.buffer = reply.partition(b"\r\n\r\n")
        if b" 101 " not in head.split(b"\r\n")[0]:
            raise RuntimeError(f"DevTools refused the connection: {head[:80]!r}")
        self.next_id = 0
        self.events = []

    def _read(self, n):
        while len(self.buffer) < n:
            chunk = self.sock.recv(1 << 16)
            if not chunk:
                raise RuntimeError("DevTools closed the connection")
            self.buffer += chunk
        data, self.buffer = self.buffer[:n], self.buffer[n:]
        return data

    def _frame(self):
        message = b""
        while True:
            b0, b1 = self._read(2)
            n = b1 & 0x7F
            if n == 126:
                n = struct.unpack(">H", self._read(2))[0]
            elif n == 127:
                n = struct.unpack(">Q", self._read(8))[0]
            message += self._read(n)
            if b0 & 0x80:
                return json.loads(message)

    def call(self, method, session=None, **params):
        self.next_id += 1
        body = {"id": self.next_id, "method": method, "params": params}
        if session:
            body["sessionId"] = session
        data = json.dumps(body).encode()
        mask = os.urandom(4)
        n = len(data)
        head = bytes([0x81]) + (bytes([0x80 | n]) if n < 126 else bytes([0x80 | 126]) + struct.pack(">H", n)
                                if n < 1 << 16 else bytes([0x80 | 127]) + struct.pack(">Q", n))
        self.sock.sendall(head + mask + bytes(b ^ mask[i % 4] for i, b in enumerate(data)))
        while True:
            reply = self._frame()
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError(f"{method}: {reply['error'].get('message')}")
                return reply.get("result", {})
            self.events.append(reply)


def png_pixels(png):
    """An 8-bit RGB or RGBA PNG as (width, height, rows of RGB tuples)."""
    pos, chunks, width, height, kind = 8, b"", 0, 0, 0
    while pos < len(png):
        n, tag = struct.unpack(">I4s", png[pos:pos + 8])
        body = png[pos + 8:pos + 8 + n]
        if tag == b"IHDR":
            width, height, depth, kind = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and kind in (2, 6), "screenshot is not 8-bit RGB(A)"
        elif tag == b"IDAT":
            chunks += body
        pos += 12 + n
    bpp = 3 if kind == 2 else 4
    raw, stride = zlib.decompress(chunks), width * bpp
    prev, rows = bytearray(stride), []
    for y in range(height):
        filter_type = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if filter_type == 1:
                line[i] = (line[i] + a) & 0xFF
            elif filter_type == 2:
                line[i] = (line[i] + b) & 0xFF
            elif filter_type == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif filter_type == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
        prev = line
    return width, height, rows


def colour_count(image):
    """Distinct colours on a 4-pixel grid."""
    _, _, rows = image
    return len({rgb for row in rows[::4] for rgb in row[::4]})


def centroid(image, is_colour, top, bottom):
    """Mean (x, y) and count of the pixels between rows top and bottom that is_colour picks."""
    _, _, rows = image
    sx = sy = n = 0
    for y in range(int(top), int(bottom)):
        for x, rgb in enumerate(rows[y]):
            if is_colour(*rgb):
                sx, sy, n = sx + x, sy + y, n + 1
    return (sx / n, sy / n, n) if n else (None, None, 0)


def tomato(r, g, b):
    return r > 170 and g < 90 and b < 90


def crust(r, g, b):
    return 150 < r < 230 and 90 < g < 160 and b < 100


def gzip_static(source):
    """The development server's handler that sends a file's gzip copy in its place."""
    spec = importlib.util.spec_from_file_location("web_serve", os.path.join(source, "scripts", "web-serve.py"))
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module.GzipStatic


class Site:
    """The page on a plain static host, as an ordinary one: Python's own file server, no
    headers beyond the files' types and their compression. It serves a copy of the build,
    so the test can make a changed build of it, and counts the bytes each path sent."""

    def __init__(self, source, build, root):
        self.root = root
        self.files = page_files(build)
        os.makedirs(root)
        for f in self.files + ["sw.js"]:
            for name in (f, f + ".gz"):
                if os.path.exists(os.path.join(build, name)):
                    shutil.copy(os.path.join(build, name), root)
        self.sent = {}
        site = self

        class Handler(gzip_static(source)):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=root, **kwargs)

            def handle_one_request(self):
                before = self.wfile.tell() if hasattr(self.wfile, "tell") else 0
                super().handle_one_request()
                if getattr(self, "path", None):
                    path = self.path.split("?")[0].lstrip("/") or "index.html"
                    site.sent[path] = site.sent.get(path, 0) + self.wfile.count - before

            def setup(self):
                super().setup()
                self.wfile = CountingWriter(self.wfile)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def rebuild(self, source, change):
        """A changed build: `change` edits the copy's files, then the service worker is
        versioned again as the build versions it."""
        change(self.root)
        subprocess.run(["cmake", f"-DDIR={self.root}", f"-DTEMPLATE={source}/web/sw.js", f"-DFILES={';'.join(self.files)}",
                        "-P", f"{source}/cmake/WebOffline.cmake"], check=True)
        return worker_version(self.root)

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class CountingWriter:
    def __init__(self, raw):
        self.raw, self.count = raw, 0

    def write(self, data):
        self.count += len(data)
        return self.raw.write(data)

    def tell(self):
        return self.count

    def __getattr__(self, name):
        return getattr(self.raw, name)


def page_files(build):
    """The files the build's service worker keeps, as the build named them."""
    with open(os.path.join(build, "sw.js")) as f:
        line = next(l for l in f if l.startswith("const FILES = "))
    return [name.strip(" '") for name in line.split("[", 1)[1].split("]", 1)[0].split(",")]


def worker_version(build):
    with open(os.path.join(build, "sw.js")) as f:
        return next(l for l in f if l.startswith("const VERSION = ")).split("'")[1]


def find_chromium(web):
    """Debian's Chromium, or a skip when it or the browser build is missing."""
    chromium = shutil.which("chromium") or os.environ.get("FF_CHROMIUM")
    if not chromium:
        skip("Debian's chromium is not installed (scripts/deps.sh --test installs it)")
    if not os.path.exists(os.path.join(web, "sw.js")):
        skip("no browser build in build/web (emscripten is not installed; scripts/deps.sh --test installs it)")
    return chromium


@contextlib.contextmanager
def chromium_devtools(chromium, work, flags):
    """A headless Chromium with its profile in `work` and the extra `flags`, yielding its
    DevTools connection; the browser is killed when the block ends."""
    args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
            "--disable-component-update", "--disable-sync", f"--user-data-dir={work}/profile",
            "--remote-debugging-port=0", "--use-gl=angle", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
            *flags, "about:blank"]
    if os.geteuid() == 0:
        args.insert(0, "--no-sandbox")  # Chromium refuses to start as root with its sandbox
    browser = subprocess.Popen([chromium, *args], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    try:
        ws = None
        deadline = time.time() + 60
        while ws is None and time.time() < deadline:
            line = browser.stderr.readline()
            if line.startswith("DevTools listening on "):
                ws = line.split(" on ", 1)[1].strip()
        assert ws, "Chromium did not open its DevTools port"
        yield DevTools(ws)
    finally:
        browser.kill()
        browser.wait()


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    web = sys.argv[sys.argv.index("--build") + 1] if "--build" in sys.argv else os.path.join(source, "build", "web")
    chromium = find_chromium(web)

    work = tempfile.mkdtemp(prefix="ff-browser-")
    site = Site(source, web, os.path.join(work, "site"))
    try:
        with chromium_devtools(chromium, work, ["--window-size=540,960"]) as dt:
            run(dt, site, source, keep)
            broken_catalogue(dt, source, web, work)
    finally:
        site.close()
        shutil.rmtree(work, ignore_errors=True)


def broken_catalogue(dt, source, web, work):
    """The build with a food catalogue that is not JSON, from a host of its own (its own
    origin, so no worker or save of the first one's): the JSON reader throws, the catalogue's
    reader catches it inside the module, and the game says what is wrong in one line, not
    starting."""
    site = Site(source, web, os.path.join(work, "broken"))
    try:
        with open(os.path.join(site.root, "flipfeast.js")) as f:
            entry = re.search(r'"?filename"?:"/data/GameData/Food.json","?start"?:(\d+)', f.read())
        assert entry, "flipfeast.js names no /data/GameData/Food.json in its packed data"
        path = os.path.join(site.root, "flipfeast.data")
        with open(path, "r+b") as f:
            f.seek(int(entry.group(1)))
            f.write(b"#")
            f.seek(0)
            data = f.read()
        with gzip.open(path + ".gz", "wb") as f:
            f.write(data)
        _, page, evaluate, _ = open_page(dt)
        dt.events.clear()
        dt.call("Page.navigate", page, url=site.url)
        expected = "flipfeast: GameData/Food.json: not JSON (parse error at line 1, column 1"
        said, thrown, deadline = [], [], time.time() + 60
        while not any(line.startswith(expected) for line in said) and not thrown and time.time() < deadline:
            time.sleep(0.1)
            evaluate("0")  # the events come in with the replies
            said = [" ".join(str(a.get("value", "")) for a in e["params"]["args"]) for e in dt.events
                    if e.get("method") == "Runtime.consoleAPICalled"]
            thrown = [e["params"]["exceptionDetails"] for e in dt.events if e.get("method") == "Runtime.exceptionThrown"]
        assert not thrown, "the broken catalogue threw out of the module: " + \
            thrown[0].get("exception", {}).get("description", thrown[0].get("text", "?"))[:300]
        assert any(line.startswith(expected) for line in said), f"no line on the broken catalogue; the page said {said}"
        assert evaluate("window.ffSceneName") != "GAME", "the game started on a broken catalogue"
        print("broken catalogue: " + next(line for line in said if line.startswith(expected)))
    finally:
        site.close()


def open_page(dt):
    """A new tab with its page and runtime events on and each animation frame's callback
    timed (the game's frame, as the page runs it): its target and session, an `evaluate(expression)`
    that returns the value and raises on a thrown exception, and a `wait(expression,
    seconds, what, said=None)` for a truthy value, whose timeout adds what `said()` gives
    (a look that a navigation under way cuts short counts as not yet)."""
    target = dt.call("Target.createTarget", url="about:blank")["targetId"]
    page = dt.call("Target.attachToTarget", targetId=target, flatten=True)["sessionId"]
    dt.call("Page.enable", page)
    dt.call("Runtime.enable", page)
    dt.call("Page.addScriptToEvaluateOnNewDocument", page, source=FRAME_TIMER)

    def evaluate(expression):
        result = dt.call("Runtime.evaluate", page, expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}")
        return result["result"].get("value")

    def wait(expression, seconds, what, said=None):
        deadline = time.time() + seconds
        while time.time() < deadline:
            try:
                value = evaluate(expression)
            except RuntimeError as e:
                if not any(cut in str(e) for cut in NAVIGATION_CUTS):
                    raise
                value = None
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError(f"timed out waiting for {what}" + (said() if said else ""))

    return target, page, evaluate, wait


def run(dt, site, source, keep):
    url = site.url
    _, page, evaluate, wait = open_page(dt)

    def wait_for(expression, seconds, what):
        return wait(expression, seconds, what, lambda: "; the page said:\n" + "\n".join(page_messages()))

    def page_messages():
        for e in dt.events:
            p = e.get("params", {})
            if e.get("method") == "Runtime.exceptionThrown":
                d = p["exceptionDetails"]
                yield "exception: " + d.get("exception", {}).get("description", d.get("text", "?"))[:500]
            elif e.get("method") == "Runtime.consoleAPICalled":
                yield "console: " + " ".join(str(a.get("value", a.get("description", ""))) for a in p["args"])

    def screenshot(name):
        png = base64.b64decode(dt.call("Page.captureScreenshot", page, format="png")["data"])
        if keep:
            os.makedirs(keep, exist_ok=True)
            with open(os.path.join(keep, name), "wb") as f:
                f.write(png)
        return png_pixels(png)

    def drag(start, end, steps=6):
        """A mouse press at start, moves in steps to end, a release: as a player drags."""
        dt.call("Input.dispatchMouseEvent", page, type="mouseMoved", x=start[0], y=start[1])
        dt.call("Input.dispatchMouseEvent", page, type="mousePressed", x=start[0], y=start[1], button="left",
                buttons=1, clickCount=1)
        for i in range(1, steps + 1):
            time.sleep(1 / 30)
            x, y = start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps
            dt.call("Input.dispatchMouseEvent", page, type="mouseMoved", x=x, y=y, button="left", buttons=1)
        dt.call("Input.dispatchMouseEvent", page, type="mouseReleased", x=end[0], y=end[1], button="left",
                buttons=0, clickCount=1)

    def pass_level():
        return stored_prefs(evaluate).get("userPassLevel")

    def exceptions():
        return [m for m in page_messages() if m.startswith("exception")]

    def load(name, query=""):
        dt.events.clear()
        window_ready = "window.ffFirstFrameMs"
        dt.call("Page.navigate", page, url=url + query)
        first = wait_for(window_ready, 60, "the first drawn frame")
        loading = colour_count(screenshot(f"{name}-loading.png"))
        wait_for("window.ffSceneName === 'GAME'", 60, "the game scene")
        time.sleep(1.5)  # the pieces drop onto the board
        board = screenshot(f"{name}-game.png")
        game = colour_count(board)
        print(f"{name}: first frame drawn {first:.0f} ms after the page started loading; "
              f"loading screen {loading} colours, game scene {game} colours")
        assert loading >= 64, f"the loading screen shows only {loading} colours"
        assert game >= 256, f"the game scene shows only {game} colours"
        assert not exceptions(), "\n".join(exceptions())
        return board

    # The first visit comes from a campaign link: the page's query is the game's deep link.
    board = load("first visit", "?utm_campaign=webtest")
    # What a first visit costs: the page's files, and the service worker's keeping of them.
    version = worker_version(site.root)
    cached = f"caches.keys().then(k => JSON.stringify(k.filter(n => n.startsWith('flipfeast-'))))"
    wait_for(f"navigator.serviceWorker.controller && {cached}.then(k => k === '[\"flipfeast-{version}\"]')", 60,
             "the service worker to keep the build")
    # The sounds are made a clip a frame from the second frame on: the longest frames of the
    # start show what that costs.
    longest = evaluate("window.ffFrames.map(([, ms]) => ms).sort((a, b) => b - a).slice(0, 3)")
    print("first visit: the longest frames of the start " + ", ".join(f"{ms:.0f}" for ms in longest) + " ms")
    transfer = dict(site.sent)
    total = sum(transfer.values())
    print("first visit transferred " + ", ".join(f"{name} {size / 1000:.1f} KB" for name, size in
                                                 sorted(transfer.items(), key=lambda item: -item[1])) +
          f"; {total / 1e6:.3f} MB in all")
    assert evaluate("window.crossOriginIsolated") is False, "the plain server's page is cross-origin isolated"
    events = stored_events(evaluate)
    assert stored_prefs(evaluate).get("campaign") == "webtest", \
        f"the campaign link was not taken up: {stored_prefs(evaluate)}"
    assert events, "the analytics log was not saved to IndexedDB"
    netstates = stored_rows(evaluate, "analytics.db", "SELECT p.text_value FROM events e JOIN params p "
                            "ON p.event_id = e.id WHERE e.name = 'ad_netstate' AND p.name = 'ad_state'")
    # The browser's online flag decides it: "wifi" or "notReachable", never a failed check.
    assert netstates and all(n in ("wifi", "notReachable") for (n,) in netstates), \
        f"the page's connectivity check failed: {netstates}"

    # Level 1: a tomato left of the lower of two breads. Its cell and the cell size are read
    # off the screen, between the top bar and the buttons.
    height = board[1]
    band = (0.2 * height, 0.72 * height)
    tx, ty, n = centroid(board, tomato, *band)
    bx, _, m = centroid(board, crust, *band)
    assert n > 100 and m > 100, "level 1's tomato and breads are not on the screen"
    cell = bx - tx
    drag((tx, ty), (tx + cell, ty))
    time.sleep(1.5)
    flipped = screenshot("flipped.png")
    fx, fy, _ = centroid(flipped, tomato, *band)
    print(f"tomato at ({tx:.0f}, {ty:.0f}) dragged right by {cell:.0f}: now at ({fx:.0f}, {fy:.0f})")
    assert fx is not None and fx - tx > 0.6 * cell and abs(fy - ty) < cell / 3, \
        "the drag did not flip the tomato onto the bread beside it"

    # The upper bread onto the stack wins the level; three taps eat it.
    drag((bx, ty - cell), (bx, ty))
    time.sleep(3)
    for _ in range(3):
        drag((bx, ty), (bx, ty), steps=1)
        time.sleep(0.6)
    deadline = time.time() + 20
    while pass_level() != 1 and time.time() < deadline:
        time.sleep(0.2)
    assert pass_level() == 1, f"level 1 was not passed and saved (stored: {stored_prefs(evaluate)})"
    prefs = stored_prefs(evaluate)

    load("reload")
    again, events_again = stored_prefs(evaluate), stored_events(evaluate)
    assert again.get("userPassLevel") == 1 and again.get("campaign") == "webtest", \
        f"the pass level or the campaign did not survive a reload: {prefs} -> {again}"
    assert events_again[:len(events)] == events and len(events_again) > len(events), \
        "the analytics log lost events over a reload, or logged none after it"
    print(f"saved over a reload: pass level 1, {len(again)} preferences, "
          f"{len(events)} -> {len(events_again)} analytics events")

    # Offline: after one visit the service worker holds the build and starts the page.
    wait_for(f"navigator.serviceWorker.controller && {cached}.then(k => k === '[\"flipfeast-{version}\"]')", 60,
             "the service worker to keep the build")
    dt.call("Network.enable", page)
    dt.call("Network.emulateNetworkConditions", page, offline=True, latency=0, downloadThroughput=-1,
            uploadThroughput=-1)
    asked = dict(site.sent)
    load("offline")
    # The browser itself may look for a newer sw.js on a navigation, past the page's network
    # emulation; offline that look fails and the kept worker serves on. The page's own files
    # must all come from the worker.
    fetched = {name: n for name, n in site.sent.items() if name != "sw.js"}
    before = {name: n for name, n in asked.items() if name != "sw.js"}
    assert fetched == before, f"the page asked the host for files while offline: {site.sent} after {asked}"
    assert stored_prefs(evaluate).get("userPassLevel") == 1, "the saves are not there offline"
    # Installable: Chromium's own checks of the manifest, its icons and the offline start.
    manifest = dt.call("Page.getAppManifest", page)
    assert not manifest.get("errors"), f"the manifest has errors: {manifest['errors']}"
    missing = dt.call("Page.getInstallabilityErrors", page).get("installabilityErrors", [])
    assert not missing, f"the page cannot be installed: {missing}"
    dt.call("Network.emulateNetworkConditions", page, offline=False, latency=0, downloadThroughput=-1,
            uploadThroughput=-1)

    # A new build: the next visit online takes it up, in place of the old one's cache.
    def mark(root):
        with open(os.path.join(root, "index.html")) as f:
            text = f.read()
        with open(os.path.join(root, "index.html"), "w") as f:
            f.write(text.replace("<title>", '<meta name="ff-build" content="second">\n<title>', 1))
    second = site.rebuild(source, mark)
    assert second != version, "a changed build kept its version"
    load("update")
    wait_for(f"{cached}.then(k => k === '[\"flipfeast-{second}\"]')", 60, "the new build to replace the old cache")
    load("updated")
    assert evaluate("document.querySelector('meta[name=ff-build]')?.content") == "second", \
        "the reload after the new build's visit still shows the old page"
    assert stored_prefs(evaluate).get("userPassLevel") == 1, "the saves did not survive the new build"
    print(f"offline: the build {version} started with the network off; the build {second} replaced it online")

    # The browser's languages choose the game's: the first of them it has (no Frisian).
    dt.call("Emulation.setUserAgentOverride", page, userAgent=evaluate("navigator.userAgent"),
            acceptLanguage="fy-NL,pl-PL,en")
    load("languages")
    assert evaluate("navigator.languages.join()") == "fy-NL,pl-PL,en", evaluate("navigator.languages.join()")

    def language():
        rows = stored_rows(evaluate, "analytics.db", "SELECT value FROM user_properties WHERE name = 'language'")
        return rows[0][0] if rows else None
    deadline = time.time() + 20
    while language() != "pl" and time.time() < deadline:
        time.sleep(0.2)
    assert language() == "pl", f"the browser's fy-NL,pl-PL,en gave the language {language()}"
    print("languages: the browser's fy-NL,pl-PL,en speaks pl")
    print("browser test passed")


# What DevTools answers to an evaluation whose page was left or replaced meanwhile.
NAVIGATION_CUTS = ("Inspected target navigated or closed", "Cannot find context with specified id",
                   "Execution context was destroyed")

# Times every animation frame's callback, and counts them, from the page's start.
FRAME_TIMER = """(() => {
  const raf = window.requestAnimationFrame.bind(window);
  const frames = window.ffFrames = [];
  window.requestAnimationFrame = (callback) => raf((t) => {
    const start = performance.now();
    callback(t);
    frames.push([start, performance.now() - start]);
  });
})()"""

# The profile's files as IndexedDB holds them (IDBFS: one record per path).
READ_STORED_FILE = """new Promise((done, fail) => {
  const open = indexedDB.open('/profile');
  open.onerror = () => fail(open.error);
  open.onsuccess = () => {
    const get = open.result.transaction('FILE_DATA').objectStore('FILE_DATA').get('/profile/%s');
    get.onerror = () => fail(get.error);
    get.onsuccess = () => {
      const file = get.result;
      let text = '';
      if (file && file.contents) for (const b of new Uint8Array(file.contents)) text += String.fromCharCode(b);
      done(file ? btoa(text) : null);
    };
  };
})"""


def stored_rows(evaluate, name, query):
    """Rows of a profile database as the browser saved it, read with the host's SQLite."""
    data = evaluate(READ_STORED_FILE % name)
    if data is None:
        return []
    with tempfile.TemporaryDirectory() as tmp:
        path = os.path.join(tmp, name)
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
        db = sqlite3.connect(path)
        try:
            return db.execute(query).fetchall()
        finally:
            db.close()


def stored_prefs(evaluate):
    return dict(stored_rows(evaluate, "prefs.db", "SELECT key, value FROM prefs"))


def stored_events(evaluate):
    return stored_rows(evaluate, "analytics.db", "SELECT id, name FROM events ORDER BY id")


if __name__ == "__main__":
    main()
