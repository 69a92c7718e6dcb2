"""The three browser engines the page's tests run in, each through a kept driver and
behind one small interface, and the test's own web server.

- chromium: Debian's chromium through chromedriver (Selenium), headless.
- firefox: Debian's firefox-esr through puppeteer-core over WebDriver BiDi
  (browsers/firefox.mjs, which answers one JSON request a line).
- webkit: WebKitGTK's MiniBrowser through WebKitWebDriver (Selenium), on the X display
  the caller started (it has no headless mode).

Neither WebKit driver returns the console, so the server puts a recording script first
in the page's <head>, and the WebKit browser reads it back.
"""

import base64
import functools
import http.server
import io
import json
import os
import subprocess
import threading

from PIL import Image

BROWSER_DIR = os.path.dirname(os.path.abspath(__file__))

# Keeps what the page writes to the console, and its uncaught errors, in
# window.flockConsole as [level, text] pairs.
CONSOLE_RECORDER = """<script>
(function () {
  var kept = window.flockConsole = [];
  function keep(level, values) {
    kept.push([level, Array.prototype.map.call(values, String).join(' ')]);
  }
  [['error', 'error'], ['warn', 'warning'], ['info', 'info'], ['log', 'info']].forEach(
    function (pair) {
      var original = console[pair[0]];
      console[pair[0]] = function () { keep(pair[1], arguments); original.apply(console, arguments); };
    });
  window.addEventListener('error', function (event) { keep('error', [event.message]); });
  window.addEventListener('unhandledrejection', function (event) { keep('error', [event.reason]); });
})();
</script>"""

# The viewport every desktop case runs in: the page fills it with the canvas at its own
# size, 800 x 600, with a bar of 40 pixels above and below for the page's line.
VIEWPORT = (800, 680)


class PageServer:
    """Serves a folder on 127.0.0.1; its pages with scripts put first in their <head>,
    and the files named missing refused (404), as a server without them would."""

    def __init__(self, folder, head_scripts=(), missing=()):
        head = "".join(head_scripts).encode()
        refused = {"/" + name for name in missing}

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def do_GET(self):
                path = self.path.split("?", 1)[0]
                if path in refused:
                    self.send_error(404)
                    return
                if path.endswith(".html") and head:
                    with open(os.path.join(folder, path.lstrip("/")), "rb") as page:
                        body = page.read().replace(b"<head>", b"<head>" + head, 1)
                    self.send_response(200)
                    self.send_header("Content-Type", "text/html; charset=utf-8")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                super().do_GET()

        self.server = http.server.ThreadingHTTPServer(
            ("127.0.0.1", 0), functools.partial(Handler, directory=folder))
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        self.url = "http://127.0.0.1:%d/index.html" % self.server.server_address[1]

    def stop(self):
        self.server.shutdown()
        self.server.server_close()


class Picture:
    """An RGB picture (a screenshot, or a part of one)."""

    def __init__(self, image):
        self.image = image.convert("RGB")
        self.width, self.height = self.image.size
        self.data = self.image.tobytes()

    @staticmethod
    def from_png(png):
        return Picture(Image.open(io.BytesIO(png)))

    def crop(self, left, top, width, height):
        return Picture(self.image.crop((left, top, left + width, top + height)))

    def pixel(self, x, y):
        at = (y * self.width + x) * 3
        return tuple(self.data[at:at + 3])

    def count(self, test, x0=0, y0=0, x1=None, y1=None, skip=None):
        """Pixels in [x0, x1) x [y0, y1) that pass test, less those in the rectangle
        skip (x0, y0, x1, y1)."""
        x1 = self.width if x1 is None else min(x1, self.width)
        y1 = self.height if y1 is None else min(y1, self.height)
        found = 0
        for y in range(y0, y1):
            row = self.data[(y * self.width + x0) * 3:(y * self.width + x1) * 3]
            for x in range(x1 - x0):
                if skip and skip[0] <= x + x0 < skip[2] and skip[1] <= y < skip[3]:
                    continue
                if test(row[x * 3:x * 3 + 3]):
                    found += 1
        return found


class Browser:
    """What a case asks of a browser. Scripts are expressions; their values come back."""

    name = ""

    def open(self, url):
        raise NotImplementedError

    def run(self, expression):
        raise NotImplementedError

    def viewport_png(self):
        raise NotImplementedError

    def press(self, selector, key, alt=False):
        """Presses key (a character or a key's name) on the element, with Alt held when
        alt."""
        raise NotImplementedError

    def click(self, selector):
        raise NotImplementedError

    def double_click(self, selector):
        raise NotImplementedError

    def hide_for(self, seconds):
        """Puts another tab in front for seconds, then the page again."""
        raise NotImplementedError

    def console(self):
        """The console since the page was opened, as (level, text): level is error,
        warning or info."""
        raise NotImplementedError

    def quit(self):
        raise NotImplementedError

    def set_viewport(self, width, height, ratio=1):
        """Makes the page's viewport width x height CSS pixels at ratio device pixels
        each (before the page is opened)."""
        raise NotImplementedError

    def viewport(self):
        return Picture.from_png(self.viewport_png())

    def element_shot(self, element_id):
        """The element as shown, cut from a screenshot of the viewport (WebKitGTK's own
        element screenshots lose what is drawn over a canvas)."""
        left, top, width, height, ratio = self.run(
            "(function () { var r = document.getElementById(%s).getBoundingClientRect();"
            " return [r.left, r.top, r.width, r.height, window.devicePixelRatio]; })()" %
            json.dumps(element_id))
        return self.viewport().crop(round(left * ratio), round(top * ratio),
                                    round(width * ratio), round(height * ratio))


class SeleniumBrowser(Browser):
    def __init__(self, driver):
        self.driver = driver

    def open(self, url):
        self.driver.get(url)

    def run(self, expression):
        return self.driver.execute_script("return (" + expression + ");")

    def viewport_png(self):
        return self.driver.get_screenshot_as_png()

    def press(self, selector, key, alt=False):
        from selenium.webdriver.common.by import By
        from selenium.webdriver.common.keys import Keys
        keys = [key if len(key) == 1 else getattr(Keys, key.upper())]
        self.driver.find_element(By.CSS_SELECTOR, selector).send_keys(
            *([Keys.ALT] + keys + [Keys.NULL] if alt else keys))

    def click(self, selector):
        from selenium.webdriver.common.by import By
        self.driver.find_element(By.CSS_SELECTOR, selector).click()

    def double_click(self, selector):
        from selenium.webdriver.common.action_chains import ActionChains
        from selenium.webdriver.common.by import By
        element = self.driver.find_element(By.CSS_SELECTOR, selector)
        ActionChains(self.driver).double_click(element).perform()

    def hide_for(self, seconds):
        import time
        page = self.driver.current_window_handle
        self.driver.switch_to.new_window("tab")
        time.sleep(seconds)
        self.driver.close()
        self.driver.switch_to.window(page)

    def quit(self):
        self.driver.quit()


class Chromium(SeleniumBrowser):
    name = "chromium"
    LEVELS = {"SEVERE": "error", "WARNING": "warning"}

    def __init__(self, work, mobile=None):
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        options.add_argument("--headless=new")
        # Chromium's sandbox cannot run as root; as anyone else it stays on.
        if os.geteuid() == 0:
            options.add_argument("--no-sandbox")
        for flag in ("--disable-dev-shm-usage", "--disable-background-networking",
                     "--disable-component-update", "--disable-sync", "--no-first-run",
                     "--force-device-scale-factor=1",
                     "--window-size=%d,%d" % (VIEWPORT[0], VIEWPORT[1] + 200),
                     "--user-data-dir=" + os.path.join(work, "chromium-profile")):
            options.add_argument(flag)
        if mobile:
            options.add_experimental_option("mobileEmulation", mobile)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        super().__init__(webdriver.Chrome(service=Service("/usr/bin/chromedriver"),
                                          options=options))
        self.kept = []
        if not mobile:
            self.set_viewport(*VIEWPORT)

    def set_viewport(self, width, height, ratio=1):
        # The screen as large as the viewport, so that the whole screen is that size too.
        self.cdp("Emulation.setDeviceMetricsOverride",
                 {"width": width, "height": height, "deviceScaleFactor": ratio,
                  "mobile": False, "screenWidth": width, "screenHeight": height})

    def open(self, url):
        self.kept = []
        super().open(url)

    def console(self):
        self.kept += [(self.LEVELS.get(entry["level"], "info"), entry["message"])
                      for entry in self.driver.get_log("browser")]
        return list(self.kept)

    def cdp(self, command, arguments):
        return self.driver.execute_cdp_cmd(command, arguments)


class WebKit(SeleniumBrowser):
    name = "webkit"

    def __init__(self, work):
        from selenium import webdriver
        options = webdriver.WebKitGTKOptions()
        options.binary_location = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
        options.add_argument("--automation")
        super().__init__(webdriver.WebKitGTK(executable_path="/usr/bin/WebKitWebDriver",
                                             options=options,
                                             service_log_path=os.path.join(work, "webkit.log")))
        self.set_viewport(*VIEWPORT)

    def set_viewport(self, width, height, ratio=1):
        # The window's rectangle holds MiniBrowser's toolbar above the page.
        self.size = (width, height)
        self.driver.set_window_rect(0, 0, width, height + self.TOOLBAR)
        inner_width, inner_height = self.run("[innerWidth, innerHeight]")
        self.driver.set_window_rect(0, 0, 2 * width - inner_width,
                                    2 * height + self.TOOLBAR - inner_height)

    TOOLBAR = 100

    # MiniBrowser opens another tab as a window of its own, which leaves the page
    # shown: the page's window is minimised (unmapped) instead.
    def hide_for(self, seconds):
        import time
        self.driver.minimize_window()
        time.sleep(seconds)
        self.set_viewport(*self.size)

    def console(self):
        kept = self.run("window.flockConsole || []")
        return [(level, text) for level, text in kept]


class Firefox(Browser):
    name = "firefox"

    def __init__(self, work):
        profile = os.path.join(work, "firefox-profile")
        os.makedirs(profile, exist_ok=True)
        environment = dict(os.environ, TMPDIR=work)
        self.process = subprocess.Popen(
            ["node", os.path.join(BROWSER_DIR, "browsers", "firefox.mjs"), profile,
             str(VIEWPORT[0]), str(VIEWPORT[1])],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=environment)
        # Firefox's headless window keeps a size of its own until the viewport is set.
        self.set_viewport(*VIEWPORT)

    def ask(self, request):
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        line = self.process.stdout.readline()
        if not line:
            raise RuntimeError("the Firefox driver ended (see its output above)")
        answer = json.loads(line)
        if "error" in answer:
            raise RuntimeError("Firefox: " + answer["error"])
        return answer["value"]

    def open(self, url):
        self.ask({"do": "open", "url": url})

    def run(self, expression):
        return self.ask({"do": "run", "script": expression})

    def viewport_png(self):
        return base64.b64decode(self.ask({"do": "shot"}))

    def set_viewport(self, width, height, ratio=1):
        self.ask({"do": "viewport", "width": width, "height": height, "ratio": ratio})

    def press(self, selector, key, alt=False):
        if alt:
            raise NotImplementedError("Alt with a key is asked of the Selenium drivers only")
        self.ask({"do": "key", "selector": selector, "key": key})

    def click(self, selector):
        self.ask({"do": "click", "selector": selector})

    def hide_for(self, seconds):
        self.ask({"do": "hide", "seconds": seconds})

    def console(self):
        return [(level, text) for level, text in self.ask({"do": "console"})]

    def quit(self):
        try:
            self.process.stdin.write(json.dumps({"do": "quit"}) + "\n")
            self.process.stdin.close()
            self.process.wait(timeout=20)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()


ENGINES = {"chromium": Chromium, "firefox": Firefox, "webkit": WebKit}
