"""The web build's page in a browser engine (web_browsers.py: Chromium, Firefox or
WebKit), served from 127.0.0.1 or opened from disk. Checked on screenshots of the
canvas, the page's text and the browser's console.

    web_page.py ENGINE CASE BUILD_WEB_DIR WORK_DIR

CASE: flock, escape, missing_sprite, hidden, file, same_pixels, fill, phone, fullscreen,
sharp (the last three Chromium's), no_wasm, missing_module, internal_error; screenshot
(saves the page to $FLOCK_WEB_SCREENSHOT).
"""

import os
import re
import shutil
import sys
import time
from pathlib import Path

from web_browsers import CONSOLE_RECORDER, ENGINES, Chromium, PageServer

WIDTH, HEIGHT = 800, 600
# Where the kit's two text lines stand: "FPS: n" from row 0, the exit hint from row 13.
TEXT_WIDTH, TEXT_HEIGHT = 150, 27
TEXT_BOX = (0, 0, TEXT_WIDTH, TEXT_HEIGHT)
# A phone's view (Chromium's mobile emulation): CSS pixels and device pixel ratio.
PHONE = {"deviceMetrics": {"width": 390, "height": 844, "pixelRatio": 3.0},
         "userAgent": "Mozilla/5.0 (Linux; Android 14) Mobile"}


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def black(p):
    return max(p) <= 8


def lit(p):
    return max(p) > 40


def white(p):
    return min(p) >= 200


def wait_for(condition, what, timeout=20):
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out waiting for " + what)
        time.sleep(0.05)


def first_frame(browser):
    return browser.run("window.Module && Module.kitFirstFrameMs || null")


def wait_first_frame(browser, what="the first frame"):
    return wait_for(lambda: first_frame(browser), what)


def exists(browser, element_id):
    return browser.run("!!document.getElementById('%s')" % element_id)


def text_of(browser, element_id):
    return browser.run("document.getElementById('%s').textContent" % element_id)


def canvas_shot(browser):
    return browser.element_shot("canvas")


def check_running_world(shot, with_agents):
    check(shot.width == WIDTH and shot.height == HEIGHT,
          "expected the canvas at 800 x 600, got %d x %d" % (shot.width, shot.height))
    blacks = shot.count(black)
    check(blacks > WIDTH * HEIGHT * 9 // 10,
          "expected a black background, got only %d of %d pixels black" % (blacks, WIDTH * HEIGHT))
    # WebKit's texts stand two pixels lower than Chromium's: inside these rows still.
    fps_row = shot.count(white, 0, 0, TEXT_WIDTH, 13)
    hint_row = shot.count(white, 0, 13, TEXT_WIDTH, TEXT_HEIGHT + 2)
    check(fps_row > 10 and hint_row > 10,
          "expected a line of white text at row 0 and one at row 13, got %d and %d white pixels" %
          (fps_row, hint_row))
    agents = shot.count(lit, skip=(0, 0, TEXT_WIDTH, TEXT_HEIGHT + 2))
    if with_agents:
        check(agents >= 20 * 30, "expected the flock's sprites, got %d lit pixels" % agents)
    else:
        check(agents == 0, "expected an empty world, got %d lit pixels outside the texts" % agents)


def differs_in_field(first, second):
    return any(first.data[y * first.width * 3:(y + 1) * first.width * 3] !=
               second.data[y * second.width * 3:(y + 1) * second.width * 3]
               for y in range(TEXT_HEIGHT + 2, min(first.height, second.height)))


def errors(entries):
    return [text for level, text in entries if level == "error"]


def check_flock_moves(browser):
    wait_first_frame(browser)
    time.sleep(0.5)
    first = canvas_shot(browser)
    check_running_world(first, with_agents=True)
    time.sleep(0.5)
    second = canvas_shot(browser)
    check_running_world(second, with_agents=True)
    check(differs_in_field(first, second), "two screenshots half a second apart are the same")


def check_escape_ends(browser):
    browser.press("#canvas", "Escape")
    wait_for(lambda: exists(browser, "kit-ended"), "the ended message")
    text = text_of(browser, "kit-ended")
    check("ended" in text and "Reload" in text, "unexpected ended message: %r" % text)
    check(not exists(browser, "canvas"), "the canvas is still on the page")


def case_flock(browser, page):
    browser.open(page.url)
    check_flock_moves(browser)
    check(not errors(browser.console()), "the console holds errors: %r" % errors(browser.console()))


def case_escape(browser, page):
    browser.open(page.url)
    wait_first_frame(browser)
    check_escape_ends(browser)
    entries = browser.console()
    check(any("run ended:" in text for _, text in entries),
          "no run summary in the console: %r" % entries)
    check(not errors(entries), "the console holds errors: %r" % errors(entries))


def case_missing_sprite(browser, page):
    browser.open(page.url + "?sprite=none")
    wait_for(lambda: browser.run("(function () { var b = document.getElementById('kit-box');"
                                 " return !!b && b.open; })()"), "the message box")
    title = browser.run("document.querySelector('#kit-box h2').textContent")
    check(title == "Texture Load Error", "unexpected box title %r" % title)
    body = browser.run("document.querySelector('#kit-box p').textContent")
    check("Load error with texture:" in body and "enemyBullet.png" in body,
          "unexpected box text %r" % body)
    # The box holds the program: no frame is shown while it is up.
    time.sleep(0.5)
    check(first_frame(browser) is None, "frames were shown while the box was up")
    browser.click("#kit-box-ok")
    wait_for(lambda: not exists(browser, "kit-box"), "the box to close")
    wait_first_frame(browser, "the first frame after the box")
    time.sleep(1.2)
    check_running_world(canvas_shot(browser), with_agents=False)
    found = errors(browser.console())
    check(len(found) == 1 and "cannot load the image enemyBullet.png" in found[0],
          "expected the one error of the missing sprite in the console, got %r" % found)


def case_hidden(browser, page):
    """While the page is hidden (another tab in front) the kit's clock stands still: the
    kit's log tells the kit time when the page was hidden and when it was shown again."""
    browser.open(page.url)
    wait_first_frame(browser)
    browser.hide_for(1.0)
    wait_for(lambda: any("page shown again" in text for _, text in browser.console()),
             "the page to be shown again")
    times = {}
    for _, text in browser.console():
        match = re.search(r"page (hidden|shown again) at kit time (\d+) ms", text)
        if match:
            times.setdefault(match.group(1), int(match.group(2)))
    check("hidden" in times, "the page was not seen hidden: %r" % browser.console())
    paused = times["shown again"] - times["hidden"]
    check(0 <= paused < 200, "the clock ran on for %d ms of the second the page was hidden" % paused)


def case_file(browser, page, work):
    """The page copied to a folder whose name has spaces and letters beyond ASCII, and
    opened from there as a file:// page, as a downloaded folder would be."""
    folder = Path(work) / "Flock – a downloaded földer"
    folder.mkdir()
    for name in ("index.html", "flock.js"):
        shutil.copy(Path(page.folder) / name, folder / name)
    browser.open((folder / "index.html").as_uri())
    check_flock_moves(browser)
    check_escape_ends(browser)


# The stepped clock of the partial-against-whole runs: 50 frames, then it stands still.
STEP_MS, STOP_MS = 32, 1600


def stepped_run(browser, page, options, disturb=None):
    """A run on the kit's stepped clock to its standing still; the canvas then, and the
    log's line on how the frames were shown."""
    browser.open(page.url + "?KIT_STEPPED_CLOCK=%d,%d" % (STEP_MS, STOP_MS) + options)
    wait_first_frame(browser)
    if disturb:
        time.sleep(0.3)
        browser.run(disturb)
    # STOP_MS / STEP_MS frames, less than a second at 60 frames a second; a loaded
    # machine may show far fewer a second.
    time.sleep(1.0)
    shots = [canvas_shot(browser)]

    def standing_still():
        shots.append(canvas_shot(browser))
        return shots[-1].data == shots[-2].data

    wait_for(standing_still, "the picture to stand still", timeout=60)
    still = shots[-1]
    check_running_world(still, with_agents=True)
    browser.press("#canvas", "Escape")
    wait_for(lambda: exists(browser, "kit-ended"), "the ended message")
    shown = [text for _, text in browser.console() if "frames shown whole:" in text]
    check(shown, "no figures of the frames shown in the console: %r" % browser.console())
    checked = [text for _, text in browser.console()
               if "every frame checked against the whole frame" in text or
               "texts checked against the frame's texts drawn anew" in text]
    return still, shown[0], checked


def case_same_pixels(browser, page):
    """Showing only the changed rectangles gives the same pixels as showing whole frames:
    two runs on the stepped clock (the same frames), the partial one with its canvas
    resized under it on the way."""
    partial, partial_way, checked = stepped_run(browser, page, "&KIT_PRESENT_CHECK=1",
                                                "document.getElementById('canvas').width = 640")
    whole, whole_way, _ = stepped_run(browser, page, "&KIT_PARTIAL_PRESENT=0")
    # The kit's own check: after every frame, the canvas as the browser shows it was the
    # frame composed whole.
    # Both checks, the frame canvas's and the texts' canvas's.
    check(len(checked) == 2, "expected the frames' and the texts' checks, got %r" % checked)
    for line in checked:
        counts = re.search(r"(\d+) frames, (\d+) differed", line)
        check(counts and int(counts.group(1)) >= STOP_MS // STEP_MS and counts.group(2) == "0",
              "expected every frame checked alike with the whole frame, got %r" % checked)
    rectangles = int(re.search(r"by changed rectangles: (\d+)", partial_way).group(1))
    wholes = int(re.search(r"frames shown whole: (\d+)", partial_way).group(1))
    check(rectangles > STOP_MS // STEP_MS // 2 and wholes >= 2,
          "expected most frames by rectangles and the first and the one after the resize "
          "whole, got %r" % partial_way)
    check(re.search(r"by changed rectangles: 0 ", whole_way), "expected only whole frames with "
          "KIT_PARTIAL_PRESENT=0, got %r" % whole_way)
    differing = [(x, y) for y in range(HEIGHT) for x in range(WIDTH)
                 if partial.pixel(x, y) != whole.pixel(x, y)]
    check(not differing, "expected the same pixels both ways, got %d differing, first at %r" %
          (len(differing), differing[:1]))


def case_phone(browser, page):
    """On a phone's screen the whole canvas lies inside the viewport, scaled down, with
    both texts and the flock visible."""
    browser.open(page.url)
    wait_first_frame(browser)
    time.sleep(0.5)
    left, top, right, bottom, view_width, view_height, ratio = browser.run(
        "(function () { var r = document.getElementById('canvas').getBoundingClientRect();"
        " return [r.left, r.top, r.right, r.bottom, innerWidth, innerHeight,"
        " devicePixelRatio]; })()")
    check((view_width, view_height) == (390, 844) and ratio == 3,
          "expected a 390 x 844 viewport at ratio 3, got %r x %r at %r" %
          (view_width, view_height, ratio))
    check(left >= 0 and top >= 0 and right <= view_width and bottom <= view_height,
          "expected the canvas inside the viewport, got (%r, %r) to (%r, %r)" %
          (left, top, right, bottom))
    check(abs((right - left) * 3 - (bottom - top) * 4) < 2,
          "expected the canvas at 4:3, got %r x %r" % (right - left, bottom - top))
    status = browser.run("document.getElementById('kit-status').getBoundingClientRect().bottom")
    check(status <= view_height, "the page's text stands below the viewport (at %r)" % status)
    shot = browser.viewport()
    scale = (right - left) * ratio / WIDTH
    x0, y0 = round(left * ratio), round(top * ratio)
    canvas = shot.crop(x0, y0, round((right - left) * ratio), round((bottom - top) * ratio))
    box_width = round(TEXT_WIDTH * scale)

    def white_in(row0, row1):
        return canvas.count(lambda p: min(p) >= 180, 0, round(row0 * scale), box_width,
                            round(row1 * scale))

    fps, hint = white_in(0, 13), white_in(13, TEXT_HEIGHT + 2)
    check(fps > 10 and hint > 10,
          "expected both texts visible in the viewport, got %d and %d white pixels" % (fps, hint))
    agents = canvas.count(lit, skip=(0, 0, box_width, round((TEXT_HEIGHT + 2) * scale)))
    check(agents >= 20 * 30, "expected the flock's sprites, got %d lit pixels" % agents)


def canvas_boxes(browser):
    """The frame canvas's and the texts' canvas's boxes (left, top, width, height) in
    CSS pixels, the texts' canvas's backing store (width, height), the viewport's size
    and its device pixel ratio."""
    return browser.run(
        "(function () { function box(id) { var r = document.getElementById(id)"
        ".getBoundingClientRect(); return [r.left, r.top, r.width, r.height]; }"
        " var texts = document.getElementById('kit-texts');"
        " return {frame: box('canvas'), texts: box('kit-texts'),"
        " store: [texts.width, texts.height], view: [innerWidth, innerHeight],"
        " ratio: devicePixelRatio}; })()")


def texts_box_misfit(boxes):
    """Where the texts' canvas does not lie over the texts' box of the frame shown in
    boxes (from its top-left corner, TEXT_HEIGHT + 1 rows of the frame, at most
    TEXT_WIDTH across, at the frame's displayed scale) with a backing store of its
    displayed size in device pixels: a sentence, or None where it does."""
    ratio = boxes["ratio"]
    left, top, width, _ = boxes["frame"]
    scale = round(width * ratio) / WIDTH
    texts = [value * ratio for value in boxes["texts"]]
    store = [round(texts[2]), round(texts[3])]
    if boxes["store"] != store:
        return ("expected the texts' canvas's backing store at %r (its size at ratio %r), "
                "got %r" % (store, ratio, boxes["store"]))
    if (abs(texts[0] - left * ratio) > 1 or abs(texts[1] - top * ratio) > 1 or
            not 0 < texts[2] <= TEXT_WIDTH * scale or
            abs(texts[3] - (TEXT_HEIGHT + 1) * scale) > 2):
        return ("expected the texts' canvas on the texts' box of the frame at %r, %d rows of "
                "the frame high at scale %.3f, got %r (CSS pixels at ratio %r)" %
                (boxes["frame"], TEXT_HEIGHT + 1, scale, boxes["texts"], ratio))
    return None


def check_fills(browser, expected=None):
    """The canvas fills the viewport in its 4:3 shape, centred (at expected, a box, when
    given), its pixels scaled by nearest neighbour, and the texts' canvas lies over the
    texts' box of it with a backing store of its displayed size in device pixels."""
    boxes = canvas_boxes(browser)
    view_width, view_height = boxes["view"]
    width, height = min(view_width, view_height * 4 / 3), min(view_height, view_width * 3 / 4)
    want = expected or [(view_width - width) / 2, (view_height - height) / 2, width, height]
    check(all(abs(got - wanted) < 1 for got, wanted in zip(boxes["frame"], want)),
          "expected the canvas at %r in the %r viewport, got %r" %
          (want, boxes["view"], boxes["frame"]))
    misfit = texts_box_misfit(boxes)
    check(misfit is None, misfit)
    rendering = browser.run("getComputedStyle(document.getElementById('canvas')).imageRendering")
    check(rendering in ("pixelated", "crisp-edges", "-webkit-optimize-contrast"),
          "expected the canvas scaled by nearest neighbour, got image-rendering %r" % rendering)
    return boxes


def check_scaled_world(browser, boxes):
    """The frame shown at the canvas's scale: its texts and the flock on black."""
    ratio = boxes["ratio"]
    left, top, width, height = boxes["frame"]
    shot = browser.viewport().crop(round(left * ratio), round(top * ratio), round(width * ratio),
                                   round(height * ratio))
    scale = shot.width / WIDTH
    box_width, hint_bottom = round(TEXT_WIDTH * scale), round((TEXT_HEIGHT + 2) * scale)
    fps = shot.count(white, 0, 0, box_width, round(13 * scale))
    hint = shot.count(white, 0, round(13 * scale), box_width, hint_bottom)
    check(fps > 10 * scale * scale and hint > 10 * scale * scale,
          "expected the two texts at %.2f times, got %d and %d white pixels" % (scale, fps, hint))
    agents = shot.count(lit, skip=(0, 0, box_width, hint_bottom))
    check(agents >= 20 * 30 * scale * scale,
          "expected the flock's sprites at %.2f times, got %d lit pixels" % (scale, agents))


# The viewport of the large cases: a 1920 x 1080 screen (WebKit's window, on its Xvfb,
# a smaller one wider than 4:3).
LARGE = {"chromium": (1920, 1080), "firefox": (1920, 1080), "webkit": (1280, 900)}


def case_fill(browser, page):
    """On a large screen the canvas fills the height in its 4:3 shape, beyond its 800
    pixels, with the frame scaled in it and its texts over it."""
    width, height = LARGE[browser.name]
    browser.set_viewport(width, height)
    browser.open(page.url)
    wait_first_frame(browser)
    time.sleep(0.5)
    expected = [(width - height * 4 / 3) / 2, 0, height * 4 / 3, height]
    check_scaled_world(browser, check_fills(browser, expected))


def frame_pixels(browser):
    """A digest of the frame canvas's pixels as the page holds them."""
    return browser.run(
        "(function () { var d = Module.kitContext.getImageData(0, 0, 800, 600).data;"
        " var h = 0; for (var i = 0; i < d.length; i += 4)"
        " h = (h * 31 + d[i] + 7 * d[i + 1] + 13 * d[i + 2]) | 0; return h; })()")


def whole_screen(browser):
    return browser.run("(function () { var e = document.fullscreenElement;"
                       " return e ? e.id || e.tagName : null; })()")


def check_runs_on(browser, what):
    first = frame_pixels(browser)
    wait_for(lambda: frame_pixels(browser) != first, "the frames to go on " + what)
    check(not exists(browser, "kit-ended"), "the run ended " + what)


def case_fullscreen(browser, page):
    """The F key and a double-click put the canvas's container on the whole screen and
    back; Escape there only leaves the whole screen, the run goes on, and Escape in the
    window ends the run."""
    browser.set_viewport(1920, 1080)
    browser.open(page.url)
    wait_first_frame(browser)
    check_fills(browser, [240, 0, 1440, 1080])
    browser.press("#canvas", "f")
    wait_for(lambda: whole_screen(browser), "the whole screen after the F key")
    check(whole_screen(browser) == "kit-screen",
          "expected the canvas's container on the whole screen, got %r" % whole_screen(browser))
    check_fills(browser, [240, 0, 1440, 1080])
    browser.press("#canvas", "Escape")
    wait_for(lambda: not whole_screen(browser), "Escape to leave the whole screen")
    check_runs_on(browser, "after Escape left the whole screen")
    browser.double_click("#canvas")
    wait_for(lambda: whole_screen(browser), "the whole screen after a double-click")
    browser.press("#canvas", "f")
    wait_for(lambda: not whole_screen(browser), "the F key to leave the whole screen")
    check_runs_on(browser, "after the F key left the whole screen")
    check_fills(browser, [240, 0, 1440, 1080])
    # The kit's own keys, Alt+Enter, ask the page after the round of events.
    browser.press("#canvas", "Enter", alt=True)
    wait_for(lambda: whole_screen(browser), "the whole screen after Alt+Enter")
    browser.press("#canvas", "Escape")
    wait_for(lambda: not whole_screen(browser), "Escape to leave the whole screen again")
    check_runs_on(browser, "after Escape left the whole screen again")
    entries = browser.console()
    switches = [match.group(1) for _, text in entries
                for match in [re.search(r"(whole screen|back in the window) at kit time", text)]
                if match]
    check(switches == ["whole screen", "back in the window"] * 3,
          "expected the log to tell of three switches and back, got %r" % switches)
    check_escape_ends(browser)
    check(not errors(browser.console()), "the console holds errors: %r" % errors(browser.console()))


def case_sharp(browser, page):
    """At two device pixels a CSS pixel the texts' canvas has twice the texts' box's
    displayed size, and the texts are drawn at that size."""
    browser.set_viewport(1024, 800, 2)
    browser.open(page.url)
    wait_first_frame(browser)
    time.sleep(0.5)
    boxes = check_fills(browser, [0, 16, 1024, 768])
    # The texts' box of the frame, 28 rows, at 1.28 CSS pixels a frame pixel and 2 device
    # pixels a CSS pixel.
    check(boxes["ratio"] == 2 and abs(boxes["store"][1] - 28 * 2.56) <= 2,
          "expected the texts' canvas 72 rows high at ratio 2, got %r at %r" %
          (boxes["store"], boxes["ratio"]))
    check_scaled_world(browser, boxes)
    # The hint's letters, drawn at the device's pixels, have rows of full white at the
    # middle of their strokes; texts scaled up from 12 pixels would have their edges
    # spread over the scale's 2.56 device pixels.
    tall = browser.run(
        "(function () { var o = document.getElementById('kit-texts');"
        " var d = o.getContext('2d').getImageData(0, 0, 400, 80).data, n = 0, soft = 0;"
        " for (var i = 3; i < d.length; i += 4) { if (d[i] === 255) ++n;"
        " else if (d[i] > 0) ++soft; } return [n, soft]; })()")
    check(tall[0] > tall[1] // 2,
          "expected sharp texts (opaque pixels against their soft edges), got %r" % tall)
    # Unchanged texts are not drawn again: in a second of frames, the readout's digits
    # change once or twice and the hint never.
    counted = ("[Module.kitOverlayDraws, window.framesCounted || (window.framesCounted = 0,"
               " (function count() { ++window.framesCounted; requestAnimationFrame(count); })(),"
               " 0)]")
    draws, frames = browser.run(counted)
    time.sleep(1.0)
    draws_after, frames_after = browser.run(counted)
    check(frames_after - frames >= 20 and draws_after - draws <= 3,
          "expected the texts drawn again only when they change, got %d draws in %d frames" %
          (draws_after - draws, frames_after - frames))
    # A new size lays the texts' canvas out anew, the texts drawn at the new size.
    browser.set_viewport(1920, 1080)
    wait_for(lambda: texts_box_misfit(canvas_boxes(browser)) is None,
             "the texts' canvas laid out anew over the frame at 1440 x 1080")
    time.sleep(0.3)
    check_scaled_world(browser, check_fills(browser, [240, 0, 1440, 1080]))


def check_failure_sentence(browser, page, *words):
    """The page cannot run: in place of the canvas, one sentence holding words."""
    browser.open(page.url)
    sentence = wait_for(lambda: exists(browser, "kit-failed") and text_of(browser, "kit-failed"),
                        "the page's sentence on what went wrong")
    check(all(word in sentence for word in words) and sentence.endswith(".") and
          ". " not in sentence,
          "expected one sentence with %r, got %r" % (words, sentence))
    check(not exists(browser, "canvas"), "the canvas is still on the page")


def case_no_wasm(browser, page):
    check_failure_sentence(browser, page, "WebAssembly", "open the page in")


def case_missing_module(browser, page):
    check_failure_sentence(browser, page, "flock.js", "reload the page")
    check(any("could not load" in text for _, text in browser.console()),
          "the technical cause is not in the console: %r" % browser.console())


def case_internal_error(browser, page):
    """The program meets an error it does not catch (here the canvas's ImageData is
    broken): the page says it stopped, and the console tells the error."""
    check_failure_sentence(browser, page, "internal error", "reload the page")
    check(any("no ImageData here" in text for _, text in browser.console()),
          "the technical cause is not in the console: %r" % browser.console())


def case_screenshot(browser, page):
    """Saves the page three seconds into a run to the file $FLOCK_WEB_SCREENSHOT."""
    browser.open(page.url)
    wait_first_frame(browser)
    time.sleep(3.0)
    check_running_world(canvas_shot(browser), with_agents=True)
    # The canvas and the page's line under it, with a margin of the page around them.
    region = browser.run(
        "(function () { var c = document.getElementById('canvas').getBoundingClientRect();"
        " var s = document.getElementById('kit-status').getBoundingClientRect();"
        " return [c.left - 16, c.top - 8, c.width + 32, s.bottom - c.top + 16]; })()")
    browser.viewport().crop(*(round(v) for v in region)).image.save(
        os.environ["FLOCK_WEB_SCREENSHOT"])


# Each case: what it needs of the server (scripts in the head, files refused) and its
# own browser options.
CASES = {
    "flock": (case_flock, {}),
    "escape": (case_escape, {}),
    "missing_sprite": (case_missing_sprite, {}),
    "hidden": (case_hidden, {}),
    "file": (case_file, {"work": True}),
    "same_pixels": (case_same_pixels, {}),
    "phone": (case_phone, {"mobile": PHONE}),
    "fill": (case_fill, {}),
    "fullscreen": (case_fullscreen, {"engine": "chromium"}),
    "sharp": (case_sharp, {"engine": "chromium"}),
    "no_wasm": (case_no_wasm, {"head": ["<script>delete window.WebAssembly;</script>"]}),
    "missing_module": (case_missing_module, {"missing": ["flock.js"]}),
    "internal_error": (case_internal_error, {"head": [
        "<script>window.ImageData = function () { throw new Error('no ImageData here'); };"
        "</script>"]}),
    "screenshot": (case_screenshot, {}),
}


def main():
    engine, case, folder, work = sys.argv[1:5]
    run, needs = CASES[case]
    head = list(needs.get("head", []))
    if engine == "webkit":
        head.insert(0, CONSOLE_RECORDER)
    page = PageServer(folder, head, needs.get("missing", []))
    page.folder = folder
    if needs.get("engine", engine) != engine:
        raise SystemExit("the case %s is %s's" % (case, needs["engine"]))
    if "mobile" in needs:
        check(engine == "chromium", "the phone's view is Chromium's mobile emulation")
        browser = Chromium(work, mobile=needs["mobile"])
    else:
        browser = ENGINES[engine](work)
    try:
        if needs.get("work"):
            run(browser, page, work)
        else:
            run(browser, page)
    except Failure as failure:
        print("FAIL: web %s %s: %s" % (engine, case, failure), file=sys.stderr)
        try:
            for level, text in browser.console():
                print("  console %s: %s" % (level, text), file=sys.stderr)
        except Exception as error:  # the console is only a help here
            print("  (no console: %s)" % error, file=sys.stderr)
        return 1
    finally:
        browser.quit()
        page.stop()
    print("PASS: web %s %s" % (engine, case))
    return 0


if __name__ == "__main__":
    sys.exit(main())
