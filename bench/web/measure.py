"""What the page costs the browser, next to two yardsticks, in one run.

    measure.py SERVE_DIR [SECONDS] [ROUNDS]

SERVE_DIR holds the page (index.html, flock.js), the yardsticks (scene.html, the
idiomatic canvas-2D scene; floor.html, the peer: two 16 x 16 squares redrawn a frame;
rects.html, the page's floor: the changed rectangles of a run of the program, from
rects.bin, written by record_rects, put as the kit's web core puts them) and
enemyBullet.png. In headless Chromium, alternating the pages round by round (each round
begun one page further on, every other round backwards, and each page after a second on
a blank page), each for SECONDS (5 unless given): the main thread's time per animation
frame, Chrome's own TaskDuration (CDP Performance.getMetrics) over the frames the page
counted. Then, in Firefox and WebKit too, the page's frame rate and the time from the
start of its load to its first frame. Ends with a summary of the ratios and the goals:
the page against its floor and against its peer. Then the page alone with its canvas
filling a viewport of 800 x 600, 1200 x 900 and the whole screen of 1920 x 1080 (the F
key), the main thread's time per frame of each, round by round.
"""

import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..",
                                "tests", "e2e", "browser"))
from web_browsers import CONSOLE_RECORDER, ENGINES, PageServer  # noqa: E402

# Counts the page's animation frames (the same small cost on every page measured).
FRAME_COUNTER = ("<script>window.benchFrames = 0; (function count() { ++window.benchFrames;"
                 " requestAnimationFrame(count); })();</script>")
PAGES = [("ours, changed rectangles", "index.html"),
         ("ours, whole frames", "index.html?KIT_PARTIAL_PRESENT=0"),
         ("idiomatic scene", "scene.html"),
         ("its floor, its rectangles", "rects.html"),
         ("peer, two squares", "floor.html")]
FLOOR, PEER = "its floor, its rectangles", "peer, two squares"
# The page's goals: at most these many times the main-thread time per frame of its floor
# (the same rectangles, put and nothing else) and of its peer (two squares a frame).
GOAL_OVER_FLOOR = 1.5
GOAL_OVER_PEER = 1.10
# The whole screen's main-thread time per frame, at most this many times the window's.
GOAL_WHOLE_SCREEN = 1.2
# The page's sizes: its viewport, and whether the F key puts it on the whole screen.
SIZES = [("800 x 600", (800, 600), False), ("1200 x 900", (1200, 900), False),
         ("whole screen 1920 x 1080", (1920, 1080), True)]


def metrics(browser):
    found = browser.cdp("Performance.getMetrics", {})["metrics"]
    return {metric["name"]: metric["value"] for metric in found}


def wait_until(browser, expression, failure, seconds=10):
    """Waits until the page's expression is true; ends the measuring with failure when
    it is not within seconds."""
    deadline = time.monotonic() + seconds
    while not browser.run(expression):
        if time.monotonic() > deadline:
            raise SystemExit(failure)
        time.sleep(0.05)


def wait_running(browser, address):
    # The floor counts only once its recording is loaded (benchRectsReady).
    wait_until(browser, "window.benchRectsFailure || (window.benchRectsReady !== false &&"
               " (window.benchFrames || 0) >= 30)", "the page %s shows no frames" % address, 20)
    failure = browser.run("window.benchRectsFailure || ''")
    if failure:
        raise SystemExit("the page %s did not load its recording: %s" % (address, failure))


def main_thread_per_frame(browser, base, address, seconds, whole_screen=False):
    # The last page is let go of first, and its memory freed, before this one loads.
    browser.open("about:blank")
    time.sleep(1.0)
    browser.open(base + address)
    wait_running(browser, address)
    if whole_screen:
        browser.press("#canvas", "f")
        wait_until(browser, "!!document.fullscreenElement",
                   "the page did not go onto the whole screen at F")
    browser.cdp("Performance.enable", {})
    time.sleep(0.5)
    before, frames_before = metrics(browser), browser.run("window.benchFrames")
    time.sleep(seconds)
    after, frames_after = metrics(browser), browser.run("window.benchFrames")
    frames = frames_after - frames_before

    def per_frame(*names):
        return 1000 * sum(after[name] - before[name] for name in names) / frames
    # The main thread's time, and the parts of it in script (the module and the page's
    # own JavaScript, putImageData's calls among it) and in style and layout.
    return per_frame("TaskDuration"), frames / (after["Timestamp"] - before["Timestamp"]), \
        (per_frame("ScriptDuration"), per_frame("RecalcStyleDuration", "LayoutDuration"))


def rate_and_first_frame(browser, base, seconds):
    """The page's frame rate, its first frame's time from the start of its load, and
    the kit's line on how its frames were shown (said when the run ends)."""
    browser.open(base + "index.html")
    wait_running(browser, "index.html")
    first = browser.run("Module.kitFirstFrameMs")
    start, frames_start = time.monotonic(), browser.run("window.benchFrames")
    time.sleep(seconds)
    frames = browser.run("window.benchFrames") - frames_start
    rate = frames / (time.monotonic() - start)
    browser.press("#canvas", "Escape")
    wait_until(browser, "!!document.getElementById('kit-ended')",
               "the page did not end at Escape")
    shown = [text for _, text in browser.console() if "frames shown whole" in text]
    return rate, first, shown[-1].split("kit log: ")[-1].strip('"') if shown else ""


def main():
    folder = sys.argv[1]
    seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 5.0
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 2
    work = os.path.join(folder, ".work")
    os.makedirs(work, exist_ok=True)
    server = PageServer(folder, [CONSOLE_RECORDER, FRAME_COUNTER])
    base = server.url[:-len("index.html")]
    results = {name: [] for name, _ in PAGES}
    parts = {name: [] for name, _ in PAGES}
    sized = {name: [] for name, _, _ in SIZES}
    rates = {}
    try:
        browser = ENGINES["chromium"](work)
        try:
            for round_number in range(rounds):
                # Each round starts one page further on, every other round backwards,
                # so that no page always follows the same one.
                start = round_number % len(PAGES)
                order = PAGES[start:] + PAGES[:start]
                for name, address in order[::-1] if round_number % 2 else order:
                    per_frame, rate, (script, style) = main_thread_per_frame(
                        browser, base, address, seconds)
                    results[name].append(per_frame)
                    parts[name].append((script, style))
                    print("round %d  %-26s %.3f ms per frame at %.1f fps (script %.3f, style "
                          "and layout %.3f)" % (round_number + 1, name, per_frame, rate, script,
                                                style), flush=True)
            rates["chromium"] = rate_and_first_frame(browser, base, 3.0)
        finally:
            browser.quit()
        browser = ENGINES["chromium"](work)
        try:
            for round_number in range(rounds):
                for name, (width, height), whole_screen in SIZES:
                    browser.set_viewport(width, height)
                    per_frame, rate, _ = main_thread_per_frame(browser, base, "index.html",
                                                               seconds, whole_screen)
                    sized[name].append(per_frame)
                    print("round %d  ours at %-24s %.3f ms per frame at %.1f fps" %
                          (round_number + 1, name, per_frame, rate), flush=True)
        finally:
            browser.quit()
        for engine in ("firefox", "webkit"):
            if engine == "webkit" and not os.environ.get("DISPLAY"):
                continue
            browser = ENGINES[engine](work)
            try:
                rates[engine] = rate_and_first_frame(browser, base, 3.0)
            finally:
                browser.quit()
    finally:
        server.stop()

    median = {name: statistics.median(values) for name, values in results.items()}
    floor, peer = median[FLOOR], median[PEER]
    scene = median["idiomatic scene"]
    print()
    print("Main thread per frame in headless Chromium (median of %d rounds of %.0f s):" %
          (rounds, seconds))
    for name, _ in PAGES:
        print("  %-26s %.3f ms  = %.2f x its floor, %.2f x the peer, %.2f x the scene" %
              (name, median[name], median[name] / floor, median[name] / peer,
               median[name] / scene))
    print("Of which, in script / in style and layout / the rest (median of %d):" % rounds)
    for name, _ in PAGES:
        script = statistics.median(value[0] for value in parts[name])
        style = statistics.median(value[1] for value in parts[name])
        print("  %-26s %.3f / %.3f / %.3f ms" % (name, script, style,
                                                 median[name] - script - style))
    print("The page in each engine:")
    for engine, (rate, first, shown) in rates.items():
        print("  %-9s %.1f frames per second, first frame %.0f ms after the page began to "
              "load; %s" % (engine, rate, first, shown))
    print("The page's main thread per frame by the canvas's displayed size (median of %d):" %
          rounds)
    smallest = statistics.median(sized[SIZES[0][0]])
    for name, _, _ in SIZES:
        value = statistics.median(sized[name])
        print("  %-26s %.3f ms  = %.2f x at %s" % (name, value, value / smallest, SIZES[0][0]))
    whole = statistics.median(sized[SIZES[-1][0]]) / smallest
    print("Goal: ours on the whole screen <= %.2f x at %s: %.2f x, %s" %
          (GOAL_WHOLE_SCREEN, SIZES[0][0], whole,
           "met" if whole <= GOAL_WHOLE_SCREEN else "NOT met"))
    # One path on the page: the canvas, by changed rectangles (the whole frames are a
    # fallback, their floor not recorded).
    ours = median["ours, changed rectangles"]
    for against, value, goal in (("its floor", floor, GOAL_OVER_FLOOR),
                                 ("its peer", peer, GOAL_OVER_PEER)):
        print("Goal: ours (changed rectangles) <= %.2f x %s: %.2f x, %s" %
              (goal, against, ours / value, "met" if ours <= goal * value else "NOT met"))

if __name__ == "__main__":
    main()
