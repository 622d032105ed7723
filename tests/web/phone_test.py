#!/usr/bin/env python3
"""The browser build on a phone, in headless Chromium, played with fingers.

A 390x844 page at device pixel ratio 3 with a notch and a home bar (the DevTools
protocol's safe-area insets), touch through the protocol's touch events, and the audio
held until a gesture as a phone's browser holds it. Checks that the game fills the
screen at the device's density, keeps its HUD and banner inside the screen and out of
the insets, that swipes win level 1 and three taps eat it while a second finger changes
nothing, that the first touch starts the sound, that fingers never scroll, zoom or
select the page, and that a hidden page stops its frames and its sound and saves.
Prints the frame time at ratio 3 against ratio 1. Exits 77 (CTest's skip) with one line
when Chromium or the browser build is not there.
Usage: phone_test.py SOURCE_DIR [--keep DIR] (--keep writes the screenshots there).
"""
import base64
import functools
import http.server
import os
import shutil
import sys
import tempfile
import threading
import time

sys.dont_write_bytecode = True  # no __pycache__ left in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import chromium_devtools, find_chromium, open_page, centroid, crust, png_pixels, stored_prefs, tomato  # noqa: E402

PHONE = {"width": 390, "height": 844, "ratio": 3, "insets": {"top": 47, "bottom": 34, "left": 0, "right": 0}}

# Over the next `seconds`: the callbacks a second, and the mean milliseconds of the busiest
# half of them (at 30 frames a second on a 60 Hz display about every other callback draws a
# game frame; the rest return at once).
FRAME_COST = """new Promise((done) => {
  const from = performance.now();
  setTimeout(() => {
    const times = window.ffFrames.filter(([at]) => at >= from).map(([, ms]) => ms).sort((a, b) => b - a);
    const busy = times.slice(0, Math.max(1, Math.floor(times.length / 2)));
    done([times.length / %(s)f, busy.reduce((a, b) => a + b, 0) / busy.length]);
  }, %(s)f * 1000);
})"""


def band_difference(a, b, top, bottom):
    """The mean difference of two pictures of one size, a colour channel a pixel, over
    their rows from top to bottom."""
    total = n = 0
    for y in range(int(top), int(bottom)):
        for p, q in zip(a[2][y], b[2][y]):
            total += abs(p[0] - q[0]) + abs(p[1] - q[1]) + abs(p[2] - q[2])
            n += 3
    return total / n


def main():
    source = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else ".")
    keep = sys.argv[sys.argv.index("--keep") + 1] if "--keep" in sys.argv else None
    web = os.path.join(source, "build", "web")
    chromium = find_chromium(web)

    work = tempfile.mkdtemp(prefix="ff-phone-")
    handler = functools.partial(Quiet, directory=web)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    # A phone's browser plays no sound before the player's first gesture (headless
    # Chromium's own policy would start it at once).
    try:
        with chromium_devtools(chromium, work, ["--autoplay-policy=document-user-activation-required"]) as dt:
            run(dt, f"http://127.0.0.1:{server.server_address[1]}/", keep)
    finally:
        server.shutdown()
        server.server_close()
        shutil.rmtree(work, ignore_errors=True)


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, format, *args):
        pass


def run(dt, url, keep):
    target, page, evaluate, wait_for = open_page(dt)
    ratio, width, height = PHONE["ratio"], PHONE["width"], PHONE["height"]

    def exceptions():
        return [e["params"]["exceptionDetails"].get("text", "?") for e in dt.events
                if e.get("method") == "Runtime.exceptionThrown"]

    def screenshot(name, at):
        """The page in CSS pixels, as the fingers are placed; the full-density picture is
        kept beside it."""
        if keep:
            os.makedirs(keep, exist_ok=True)
            with open(os.path.join(keep, name.replace(".png", "-full.png")), "wb") as f:
                f.write(base64.b64decode(dt.call("Page.captureScreenshot", page, format="png")["data"]))
        clip = {"x": 0, "y": 0, "width": width, "height": height, "scale": 1 / at}
        png = base64.b64decode(dt.call("Page.captureScreenshot", page, format="png", clip=clip)["data"])
        if keep:
            with open(os.path.join(keep, name), "wb") as f:
                f.write(png)
        return png_pixels(png)

    def start(at):
        """A first start on the phone at pixel ratio `at`: no saves, level 1, its pieces
        dropping onto the board while the frames are timed."""
        dt.call("Emulation.setDeviceMetricsOverride", page, width=width, height=height, deviceScaleFactor=at,
                mobile=True)
        dt.call("Emulation.setTouchEmulationEnabled", page, enabled=True, maxTouchPoints=5)
        dt.call("Emulation.setSafeAreaInsetsOverride", page, insets=PHONE["insets"])
        dt.call("Page.navigate", page, url=url)
        wait_for("document.readyState === 'complete'", 30, "the page")
        evaluate("new Promise((done) => { const r = indexedDB.deleteDatabase('/profile'); "
                 "r.onsuccess = r.onerror = r.onblocked = () => done(true); })")
        dt.call("Page.reload", page)
        dt.events.clear()
        wait_for("window.ffSceneName === 'GAME'", 60, "the game scene on the phone")
        cost = evaluate(FRAME_COST % {"s": 1.5})
        time.sleep(0.5)
        return cost

    def touch(kind, *fingers):
        dt.call("Input.dispatchTouchEvent", page, type=kind,
                touchPoints=[{"x": x, "y": y, "id": i} for i, (x, y) in fingers])

    def swipe(start, end, other=None, steps=6):
        """A finger from start to end; `other`, a second finger's (start, end), lands after
        the first and moves with it, and lifts first."""
        def at(a, b, i):
            return a[0] + (b[0] - a[0]) * i / steps, a[1] + (b[1] - a[1]) * i / steps
        touch("touchStart", (0, start))
        if other:
            touch("touchStart", (0, start), (1, other[0]))
        for i in range(1, steps + 1):
            time.sleep(1 / 30)
            touch("touchMove", (0, at(start, end, i)), *([(1, at(*other, i))] if other else []))
        if other:
            touch("touchMove", (0, end))  # a finger left out of the list is lifted
        touch("touchEnd")

    # The same page at ratio 1, for what drawing at the phone's density costs.
    rate1, ms1 = start(1)
    flat = screenshot("phone-ratio-1.png", 1)
    rate, ms = start(ratio)
    print(f"phone {width}x{height}: at ratio {ratio} {rate:.0f} animation frames a second, a game frame "
          f"{ms:.1f} ms; at ratio 1 {rate1:.0f} a second, {ms1:.1f} ms (x{ms / ms1:.2f})")

    # The game fills the screen at the device's density: its canvas has a pixel for each of
    # the screen's, and the layout in CSS pixels is the same at any density.
    backing = evaluate("[Module.canvas.width, Module.canvas.height, innerWidth, innerHeight]")
    assert backing == [width * ratio, height * ratio, width, height], \
        f"the canvas is {backing[0]}x{backing[1]} pixels for a {backing[2]}x{backing[3]} page at ratio {ratio}"

    def banner_rows(rows):
        bottom = PHONE["insets"]["bottom"]
        return [y for y in range(height - bottom - 60, height - bottom) if len(set(rows[y])) > 8]

    # The banner comes in once its ad has loaded, which on a busy machine is a few frames
    # after the scene shows.
    board = screenshot("phone-game.png", ratio)
    deadline = time.time() + 20
    while not banner_rows(board[2]) and time.time() < deadline:
        time.sleep(0.5)
        board = screenshot("phone-game.png", ratio)
    _, _, rows = board
    # Nothing of the HUD or the banner in the notch's or the home bar's band (the backdrop
    # alone, a few colours a row); the banner's content on the screen, clear of its sides,
    # which show the banner's light ground in every row under its top line.
    top, bottom = PHONE["insets"]["top"], PHONE["insets"]["bottom"]
    drawn = [y for y in list(range(top - 1)) + list(range(height - bottom + 1, height)) if len(set(rows[y])) > 8]
    assert not drawn, f"rows {drawn[0]}..{drawn[-1]} inside the safe-area insets are drawn on"
    # The game's screen begins and ends at the insets: the backdrop in them, the game's own
    # ground just inside.
    middle = width // 2
    backdrop = rows[top // 2][middle]
    edges = [rows[top - 2][middle], rows[top + 2][middle], rows[height - bottom - 3][middle],
             rows[height - bottom + 1][middle]]
    assert edges[0] == edges[3] == backdrop and backdrop not in edges[1:3], \
        f"the game's screen is not fitted to the safe-area insets (backdrop {backdrop}, at their edges {edges})"
    # The HUD's top bar sits where it sits at ratio 1, no larger.
    off = band_difference(board, flat, top, top + 110)
    assert off < 12, f"the top bar at ratio {ratio} differs from ratio 1 by {off:.0f} a channel"
    banner = banner_rows(rows)
    assert banner, "no banner above the home bar"
    for y in range(banner[0] + 3, banner[-1]):
        sides = rows[y][:2] + rows[y][-2:]
        assert all(min(p) > 200 for p in sides), f"the banner runs off the screen's side in row {y}: {sides}"
    assert not exceptions(), "\n".join(exceptions())

    # Level 1 by finger: the tomato onto the lower bread while a second finger lands on the
    # upper bread and swipes it down, which changes nothing; then the upper bread.
    band = (0.2 * height, 0.72 * height)
    tx, ty, n = centroid(board, tomato, *band)
    bx, _, m = centroid(board, crust, *band)
    assert n > 50 and m > 50, "level 1's tomato and breads are not on the phone's screen"
    cell = bx - tx
    lower, upper = (bx, ty), (bx, ty - cell)
    audio = "Module.SDL2 && Module.SDL2.audioContext && Module.SDL2.audioContext.state"
    state = wait_for(audio, 30, "the page's audio to open")
    assert state == "suspended", f"the page's audio is {state} before any gesture"
    swipe((tx, ty), (tx + cell, ty), other=(upper, lower))
    time.sleep(1.5)
    flipped = screenshot("phone-flipped.png", ratio)
    fx, fy, _ = centroid(flipped, tomato, *band)
    assert fx is not None and fx - tx > 0.6 * cell and abs(fy - ty) < cell / 3, \
        "the finger's swipe did not flip the tomato onto the bread beside it"
    _, _, still = centroid(flipped, crust, upper[1] - cell / 3, upper[1] + cell / 3)
    assert still > 30, "the second finger moved the upper bread"
    state = evaluate(audio)
    assert state == "running", f"the first touch did not start the page's audio ({state})"
    clock = evaluate("Module.SDL2.audioContext.currentTime")

    swipe(upper, lower)
    time.sleep(3)
    for _ in range(3):
        swipe(lower, lower, steps=1)
        time.sleep(0.6)
    deadline = time.time() + 20
    while stored_prefs(evaluate).get("userPassLevel") != 1 and time.time() < deadline:
        time.sleep(0.2)
    assert stored_prefs(evaluate).get("userPassLevel") == 1, "level 1 was not won and eaten by finger"
    assert evaluate("Module.SDL2.audioContext.currentTime") > clock, "the page's audio stood still after the first touch"
    screenshot("phone-eaten.png", ratio)

    # Fingers never scroll, zoom or select the page: a pinch and a long press dragged over
    # the screen leave it as it was.
    swipe((150, 300), (90, 200), other=((240, 500), (300, 650)))
    touch("touchStart", (0, (200, 20)))
    time.sleep(1)
    touch("touchMove", (0, (200, 600)))
    touch("touchEnd")
    time.sleep(0.5)
    view = evaluate("[scrollX, scrollY, visualViewport.scale, String(getSelection())]")
    assert view == [0, 0, 1, ""], f"the page scrolled, zoomed or selected under the fingers: {view}"
    assert not exceptions(), "\n".join(exceptions())
    print(f"phone: level 1 won and eaten by finger at ratio {ratio} inside insets {PHONE['insets']}; "
          "a second finger changed nothing; the first touch started the audio; no scroll, zoom or selection")

    # Another tab over the game's: the game's page is hidden, quiet and saved, its frames
    # (and with them its game time) stopped; shown again, it plays and sounds.
    evaluate("window.ffSaved = 0; Module.onProfileSaved = () => window.ffSaved++; true")
    other = dt.call("Target.createTarget", url="about:blank")["targetId"]
    wait_for("document.visibilityState === 'hidden'", 10, "the game's page to be hidden under another tab")
    wait_for("window.ffSaved > 0", 10, "the hidden page to save")
    time.sleep(0.3)
    frames = evaluate("window.ffFrames.length")
    time.sleep(1)
    hidden = evaluate("[window.ffFrames.length, Module.SDL2.audioContext.state]")
    assert hidden == [frames, "suspended"], f"a hidden page ran frames or kept its sound: {frames} -> {hidden}"
    dt.call("Target.closeTarget", targetId=other)
    dt.call("Target.activateTarget", targetId=target)
    wait_for("document.visibilityState === 'visible' && Module.SDL2.audioContext.state === 'running'", 10,
             "the game's page to show and sound again")
    wait_for(f"window.ffFrames.length > {frames}", 10, "the game's frames to go on")
    print("phone: a hidden page saved, ran no frames and was quiet; shown again, it plays and sounds")
    print("phone test passed")


if __name__ == "__main__":
    main()
