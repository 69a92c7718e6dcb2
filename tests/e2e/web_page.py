"""The web build's page in Debian's headless Chromium, driven through chromedriver
by Selenium and served from 127.0.0.1. Checked on screenshots of the canvas, the
page's text and the browser's console.

    web_page.py CASE BUILD_WEB_DIR [PROFILE_DIR]

CASE: flock, escape, missing_sprite, hidden; figures (prints the page's figures) or screenshot
(saves the page to $FLOCK_WEB_SCREENSHOT).
"""

import functools
import http.server
import os
import re
import struct
import sys
import threading
import time
import zlib

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

WIDTH, HEIGHT = 800, 600
# Where the kit's two text lines stand: "FPS: n" from row 0, the exit hint from row 13.
TEXT_WIDTH, TEXT_HEIGHT = 150, 27


class Failure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise Failure(message)


def read_png(data):
    """The pixels of an 8-bit RGB or RGBA PNG, non-interlaced, as (width, height,
    channels, rows of bytes)."""
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "the screenshot is not a PNG")
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += length + 12
    width, height, depth, colour, _, _, interlace = header
    check(depth == 8 and colour in (2, 6) and interlace == 0,
          "unexpected screenshot format %r" % (header,))
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for row in range(height):
        start = row * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


class Shot:
    """A screenshot of the canvas element."""

    def __init__(self, png):
        self.width, self.height, self.channels, self.rows = read_png(png)

    def pixel(self, x, y):
        at = x * self.channels
        return tuple(self.rows[y][at:at + 3])

    def count(self, test, x0=0, y0=0, x1=None, y1=None, outside_text=False):
        x1 = self.width if x1 is None else x1
        y1 = self.height if y1 is None else y1
        found = 0
        for y in range(y0, y1):
            for x in range(x0, x1):
                if outside_text and x < TEXT_WIDTH and y < TEXT_HEIGHT:
                    continue
                if test(self.pixel(x, y)):
                    found += 1
        return found

    def differs_from(self, other):
        return sum(1 for y in range(self.height)
                   if self.rows[y] != other.rows[y] and y >= TEXT_HEIGHT) > 0


def black(p):
    return max(p) <= 8


def lit(p):
    return max(p) > 40


def white(p):
    return min(p) >= 200


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(QuietHandler, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser(profile):
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    options.add_argument("--headless=new")
    # Chromium's sandbox cannot run as root; as anyone else it stays on.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    options.add_argument("--disable-dev-shm-usage")
    options.add_argument("--window-size=1024,1000")
    options.add_argument("--force-device-scale-factor=1")
    options.add_argument("--user-data-dir=" + profile)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait_for(driver, condition, what, timeout=20):
    try:
        return WebDriverWait(driver, timeout, poll_frequency=0.05).until(lambda d: condition(d))
    except Exception:
        raise Failure("timed out waiting for " + what)


def console(driver):
    return [(entry["level"], entry["message"]) for entry in driver.get_log("browser")]


def first_frame(driver):
    return driver.execute_script("return window.Module && Module.kitFirstFrameMs || null;")


def canvas_shot(driver):
    return Shot(driver.find_element(By.ID, "canvas").screenshot_as_png)


def check_running_world(shot, with_agents):
    check(shot.width == WIDTH and shot.height == HEIGHT,
          "expected the canvas at 800 x 600, got %d x %d" % (shot.width, shot.height))
    blacks = shot.count(black)
    check(blacks > WIDTH * HEIGHT * 9 // 10,
          "expected a black background, got only %d of %d pixels black" % (blacks, WIDTH * HEIGHT))
    texts = shot.count(white, 0, 0, TEXT_WIDTH, TEXT_HEIGHT)
    check(texts >= 40, "expected the kit's white texts at the top left, got %d white pixels" % texts)
    fps_row = shot.count(white, 0, 0, TEXT_WIDTH, 12)
    hint_row = shot.count(white, 0, 13, TEXT_WIDTH, TEXT_HEIGHT)
    check(fps_row > 10 and hint_row > 10,
          "expected a line of text at row 0 and one at row 13, got %d and %d white pixels" %
          (fps_row, hint_row))
    agents = shot.count(lit, outside_text=True)
    if with_agents:
        check(agents >= 20 * 30, "expected the flock's sprites, got %d lit pixels" % agents)
    else:
        check(agents == 0, "expected an empty world, got %d lit pixels outside the texts" % agents)


def severe(entries):
    return [message for level, message in entries if level == "SEVERE"]


def case_flock(driver, url):
    driver.get(url)
    wait_for(driver, first_frame, "the first frame")
    time.sleep(0.5)
    first = canvas_shot(driver)
    check_running_world(first, with_agents=True)
    time.sleep(0.5)
    second = canvas_shot(driver)
    check_running_world(second, with_agents=True)
    check(second.differs_from(first), "two screenshots half a second apart are the same")
    errors = severe(console(driver))
    check(not errors, "the console holds errors: %r" % errors)


def case_escape(driver, url):
    driver.get(url)
    wait_for(driver, first_frame, "the first frame")
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    ended = wait_for(driver, lambda d: d.find_elements(By.ID, "kit-ended"), "the ended message")
    text = ended[0].text
    check("ended" in text and "Reload" in text, "unexpected ended message: %r" % text)
    check(not driver.find_elements(By.ID, "canvas"), "the canvas is still on the page")
    entries = console(driver)
    check(any("run ended:" in message for _, message in entries),
          "no run summary in the console: %r" % entries)
    check(not severe(entries), "the console holds errors: %r" % severe(entries))


def case_missing_sprite(driver, url):
    driver.get(url + "?sprite=none")
    box = wait_for(driver, lambda d: [b for b in d.find_elements(By.ID, "kit-box")
                                      if b.get_attribute("open") is not None], "the message box")[0]
    title = box.find_element(By.TAG_NAME, "h2").text
    check(title == "Texture Load Error", "unexpected box title %r" % title)
    body = box.find_element(By.TAG_NAME, "p").text
    check("Load error with texture:" in body and "enemyBullet.png" in body,
          "unexpected box text %r" % body)
    # The box holds the program: no frame is shown while it is up.
    time.sleep(0.5)
    check(first_frame(driver) is None, "frames were shown while the box was up")
    box.find_element(By.ID, "kit-box-ok").click()
    wait_for(driver, lambda d: not d.find_elements(By.ID, "kit-box"), "the box to close")
    wait_for(driver, first_frame, "the first frame after the box")
    time.sleep(1.2)
    shot = canvas_shot(driver)
    check_running_world(shot, with_agents=False)
    errors = severe(console(driver))
    check(len(errors) == 1 and "cannot load the image enemyBullet.png" in errors[0],
          "expected the one error of the missing sprite in the console, got %r" % errors)


def case_hidden(driver, url):
    """While the page is hidden (another tab in front) the kit's clock stands still: the
    kit's log tells the kit time when the page was hidden and when it was shown again."""
    driver.get(url)
    wait_for(driver, first_frame, "the first frame")
    page = driver.current_window_handle
    driver.switch_to.new_window("tab")
    time.sleep(1.0)
    driver.close()
    driver.switch_to.window(page)
    seen = []

    def shown_again(d):
        seen.extend(message for _, message in console(d))
        return any("page shown again" in message for message in seen)

    wait_for(driver, shown_again, "the page to be shown again")
    times = {}
    for message in seen:
        match = re.search(r"page (hidden|shown again) at kit time (\d+) ms", message)
        if match:
            times.setdefault(match.group(1), int(match.group(2)))
    check("hidden" in times, "the page was not seen hidden: %r" % seen)
    paused = times["shown again"] - times["hidden"]
    check(0 <= paused < 200,
          "the clock ran on for %d ms of the second the page was hidden" % paused)


def case_figures(driver, url):
    driver.get(url)
    wait_for(driver, first_frame, "the first frame")
    load = first_frame(driver)
    session = driver.execute_cdp_cmd
    session("Performance.enable", {})
    time.sleep(1.0)
    before = {m["name"]: m["value"] for m in session("Performance.getMetrics", {})["metrics"]}
    time.sleep(5.0)
    after = {m["name"]: m["value"] for m in session("Performance.getMetrics", {})["metrics"]}
    ActionChains(driver).send_keys(Keys.ESCAPE).perform()
    wait_for(driver, lambda d: d.find_elements(By.ID, "kit-ended"), "the ended message")
    summary = [m for _, m in console(driver) if "run ended:" in m]
    print("first frame %.0f ms after the page began to load" % load)
    print("main thread busy %.1f %% of %.1f s" %
          (100 * (after["TaskDuration"] - before["TaskDuration"]) /
           (after["Timestamp"] - before["Timestamp"]), after["Timestamp"] - before["Timestamp"]))
    match = re.search(r"([0-9.]+) frames per second", summary[0]) if summary else None
    if match:
        rate = float(match.group(1))
        print("%.1f frames per second" % rate)
        print("main thread %.2f ms per frame (task), script %.2f ms per frame" %
              (1000 * (after["TaskDuration"] - before["TaskDuration"]) /
               (rate * (after["Timestamp"] - before["Timestamp"])),
               1000 * (after["ScriptDuration"] - before["ScriptDuration"]) /
               (rate * (after["Timestamp"] - before["Timestamp"]))))
    print(summary[0] if summary else "no summary")


def case_screenshot(driver, url):
    """Saves the page three seconds into a run to the file $FLOCK_WEB_SCREENSHOT."""
    driver.set_window_size(860, 840)
    driver.get(url)
    wait_for(driver, first_frame, "the first frame")
    time.sleep(3.0)
    check_running_world(canvas_shot(driver), with_agents=True)
    with open(os.environ["FLOCK_WEB_SCREENSHOT"], "wb") as out:
        out.write(driver.get_screenshot_as_png())


CASES = {"flock": case_flock, "escape": case_escape, "missing_sprite": case_missing_sprite,
         "hidden": case_hidden, "figures": case_figures, "screenshot": case_screenshot}


def main():
    case, folder = sys.argv[1], sys.argv[2]
    profile = sys.argv[3] if len(sys.argv) > 3 else os.path.join(folder, ".chromium-profile")
    server = serve(folder)
    url = "http://127.0.0.1:%d/index.html" % server.server_address[1]
    driver = start_browser(profile)
    try:
        CASES[case](driver, url)
    except Failure as failure:
        print("FAIL: web %s: %s" % (case, failure), file=sys.stderr)
        for level, message in console(driver):
            print("  console %s: %s" % (level, message), file=sys.stderr)
        return 1
    finally:
        driver.quit()
        server.shutdown()
    print("PASS: web %s" % case)
    return 0


if __name__ == "__main__":
    sys.exit(main())
