"""Reads the talent board in headless Chromium through Selenium while the
simulated unit and the program change what it shows. Every wait is bounded
by what is waited for, with a generous cap that only ends a test that can
no longer pass; the times it took are printed, never judged."""

import argparse
import os
import signal
import subprocess
import sys
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

CAP = 60.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, condition, cap=CAP):
    start = time.monotonic()
    while True:
        try:
            value = condition()
        except Exception:  # the page may be between two renderings
            value = None
        if value:
            return time.monotonic() - start
        if time.monotonic() - start > cap:
            fail("gave up waiting for " + what)
        time.sleep(0.05)


def seconds(text):
    """00:12:34 or 1d 00:12:34 as seconds."""
    days = 0
    if "d " in text:
        d, text = text.split("d ", 1)
        days = int(d)
    h, m, s = (int(v) for v in text.split(":"))
    return ((days * 24 + h) * 60 + m) * 60 + s


class Board:
    def __init__(self, args):
        self.args = args
        options = webdriver.ChromeOptions()
        options.binary_location = "/usr/bin/chromium"
        for flag in ("--headless=new", "--no-sandbox", "--disable-gpu",
                     "--disable-dev-shm-usage", "--window-size=1280,800",
                     "--no-first-run", "--disable-extensions"):
            options.add_argument(flag)
        if args.url.startswith("https:"):
            # The board's own certificate, made for this test.
            options.add_argument("--ignore-certificate-errors")
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)

    def js(self, script, *values):
        return self.driver.execute_script(script, *values)

    def attr(self, name):
        return self.js("return document.body.dataset[arguments[0]];", name)

    def view(self, width, height):
        self.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": width, "height": height, "deviceScaleFactor": 1, "mobile": width < 800})

    def unit(self, command):
        with open(self.args.unit_input, "w") as pipe:
            pipe.write(command + "\n")

    def unit_logged(self, text):
        with open(self.args.unit_log, encoding="utf-8", errors="replace") as log:
            return sum(1 for line in log if text in line)

    def line_phase(self, number):
        return self.js("const e = document.getElementById('line-' + arguments[0]);"
                       "return e ? e.dataset.phase : null;", number)

    def call_text(self, number, part):
        return self.js("const e = document.querySelector("
                       "'#onair .call[data-line=\"' + arguments[0] + '\"] .' + arguments[1]);"
                       "return e ? e.textContent : null;", number, part)

    def console_errors(self):
        return [entry for entry in self.driver.get_log("browser") if entry["level"] == "SEVERE"]


def log_in(board, password):
    driver = board.driver
    if not password:
        took = wait_for("the board without a password", lambda: board.attr("admitted") == "true")
        if driver.find_element(By.ID, "login").is_displayed():
            fail("a loopback board without a password asked for one")
        print("admitted without a password after %.2f s" % took)
        return
    wait_for("the password form", lambda: driver.find_element(By.ID, "password").is_displayed())
    field = driver.find_element(By.ID, "password")
    field.send_keys(password + "-wrong")
    asked = time.monotonic()
    driver.find_element(By.ID, "open").click()
    wait_for("the wrong password to be refused",
             lambda: driver.find_element(By.ID, "refused").is_displayed())
    took = time.monotonic() - asked
    if board.attr("admitted") == "true" or driver.find_element(By.ID, "board").is_displayed():
        fail("a wrong password opened the board")
    if took < 1.0:
        fail("a wrong password was refused after %.2f s, not a second" % took)
    print("wrong password refused after %.2f s" % took)
    driver.find_element(By.ID, "password").send_keys(password)
    driver.find_element(By.ID, "open").click()
    took = wait_for("the right password to open the board", lambda: board.attr("admitted") == "true")
    print("right password admitted after %.2f s" % took)


HOST_CHAT = "rx chat_data from=console"

# Sends a chat message over a connection of the page's own origin, admitted
# with the token the page was given, as a page that offers no chat field
# could be made to; resolves with the board's answer.
FORCED_CHAT = """
const said = arguments[0];
const done = arguments[arguments.length - 1];
fetch('board.json').then((r) => r.json()).then((config) => {
  const scheme = location.protocol === 'https:' ? 'wss://' : 'ws://';
  const socket = new WebSocket(scheme + location.hostname + ':' + config.ws + '/');
  socket.onmessage = (event) => {
    const message = JSON.parse(event.data);
    if (message.type === 'hello' && message.needsPassword) {
      socket.send(JSON.stringify({type: 'auth', token: sessionStorage.getItem('zavi-board-token')}));
    } else if (message.type === 'snapshot') {
      socket.send(JSON.stringify({type: 'chat', text: said}));
    } else if (message.type === 'chatRefused' || message.type === 'refused') {
      socket.close();
      done(message);
    }
  };
});
"""


def check_chat(board, allowed):
    """The host's chat: sent to the unit as the studio chat where the unit
    window allowed it; otherwise no field, and a message sent all the same
    is refused. Returns the unit's count of host messages before."""
    driver = board.driver
    before = board.unit_logged(HOST_CHAT)
    said = "Dana next, then the news"
    if allowed:
        wait_for("the chat field", lambda: driver.find_element(By.ID, "say").is_displayed())
        driver.find_element(By.ID, "say-text").send_keys(said)
        asked = time.monotonic()
        driver.find_element(By.ID, "say-send").click()
        wait_for("the host's message at the unit", lambda: board.unit_logged(HOST_CHAT) > before)
        # The unit hands it to every surface: back on the board, as the studio's.
        wait_for("the host's message in the board's chat",
                 lambda: said in driver.find_element(By.ID, "chat").text)
        print("host's chat at the unit and back on the page %.3f s after Send"
              % (time.monotonic() - asked))
        return before
    if driver.find_element(By.ID, "say").is_displayed():
        fail("the page offers the chat though the board may not write to it")
    driver.set_script_timeout(CAP)
    answer = driver.execute_async_script(FORCED_CHAT, said)
    if answer.get("type") != "chatRefused" or answer.get("reason") != "notAllowed":
        fail("a chat message the board may not send was answered with %s" % answer)
    print("chat from a board that may not write refused: %s" % answer)
    return before


def check_layout(board, width, height, name):
    board.view(width, height)
    wait_for("the page at %dx%d" % (width, height),
             lambda: board.js("return window.innerWidth;") == width)
    overflow = board.js("return document.documentElement.scrollWidth - window.innerWidth;")
    if overflow > 0:
        fail("at %dx%d the page is %d px wider than the screen" % (width, height, overflow))
    for section in ("onair", "waiting", "lines"):
        box = board.js("const r = document.getElementById(arguments[0]).getBoundingClientRect();"
                       "return [r.left, r.right, r.width, r.height];", section)
        if box[2] <= 0 or box[3] <= 0 or box[0] < 0 or box[1] > width:
            fail("at %dx%d the section %s lies at %s" % (width, height, section, box))
    # The name of the caller on air reads from across a studio (or a desk).
    size = board.js("const e = document.querySelector('#onair .call .name');"
                    "return e ? parseFloat(getComputedStyle(e).fontSize) : 0;")
    if size < 20:
        fail("at %dx%d the caller on air is written at %.0f px" % (width, height, size))
    board.driver.save_screenshot(os.path.join(board.args.screenshots, "board-%s.png" % name))
    print("%dx%d: fits, caller on air at %.0f px" % (width, height, size))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--url", required=True)
    parser.add_argument("--password", default="")
    parser.add_argument("--unit-input", required=True)
    parser.add_argument("--unit-log", required=True)
    parser.add_argument("--window", required=True)
    parser.add_argument("--program", type=int, required=True)
    parser.add_argument("--screenshots", required=True)
    parser.add_argument("--chat", choices=("allowed", "refused"), required=True)
    args = parser.parse_args()

    board = Board(args)
    try:
        board.driver.get(args.url)
        if args.url.startswith("https:"):
            secure = board.js("return window.isSecureContext && location.protocol;")
            if secure != "https:":
                fail("the page was not served over HTTPS: %r" % secure)
        log_in(board, args.password)
        wait_for("current data", lambda: board.attr("stale") == "false")

        # The demo's held calls in the order they were put through: the
        # one waiting longest first.
        order = board.js("return [...document.querySelectorAll('#waiting .call')]"
                         ".map(e => [e.dataset.line, e.querySelector('.timer').textContent,"
                         " e.querySelector('.name').textContent]);")
        if len(order) < 2:
            fail("the held calls are not listed: %s" % order)
        waited = [seconds(timer) for _, timer, _ in order]
        if waited != sorted(waited, reverse=True):
            fail("held calls not in the order they were put through: %s" % order)
        if not order[0][2].startswith("Walt Kowalski"):
            fail("the longest held call shows %r, not its caller" % order[0][2])
        print("held calls in order: %s" % order)

        # A ring.
        asked = time.monotonic()
        board.unit("ring 12")
        wait_for("line 12 ringing on the page", lambda: board.line_phase(12) == "ringing")
        print("ring shown %.3f s after it was asked of the unit" % (time.monotonic() - asked))

        chat_allowed = args.chat == "allowed"
        host_chats = check_chat(board, chat_allowed)

        # A caller's name typed in the unit window's caller editor (line 1,
        # on air), with the X server's own key events.
        window = args.window
        subprocess.run(["xdotool", "windowactivate", "--sync", window], check=True)
        subprocess.run(["xdotool", "key", "--window", window, "Down", "Up", "Tab", "ctrl+a"],
                       check=True)
        typed = time.monotonic()
        subprocess.run(["xdotool", "type", "--delay", "40", "Dana Whitfield"], check=True)
        wait_for("the typed name on the page",
                 lambda: (board.call_text(1, "name") or "").startswith("Dana Whitfield"))
        print("typed name shown %.3f s after typing began" % (time.monotonic() - typed))
        # The caller editor's frames went out after any chat the board was
        # asked for, on the same connection: the unit has seen it if it came.
        sent = board.unit_logged(HOST_CHAT) - host_chats
        if sent != (1 if chat_allowed else 0):
            fail("the unit got %d chat messages from the board" % sent)

        # The on-air timer runs.
        first = seconds(board.call_text(1, "timer"))
        wait_for("the on-air timer to run",
                 lambda: seconds(board.call_text(1, "timer")) >= first + 2)
        print("on-air timer ran from %d s to %d s" % (first, seconds(board.call_text(1, "timer"))))

        check_layout(board, 1280, 800, "1280x800")
        check_layout(board, 390, 844, "390x844")
        board.view(1280, 800)

        # A hung unit: the page says its data is stale.
        board.unit("hang")
        took = wait_for("the stale mark with the unit hung", lambda: board.attr("stale") == "true")
        banner = board.driver.find_element(By.ID, "banner")
        if not banner.is_displayed() or not banner.text:
            fail("stale without a visible mark")
        print("stale marked %.2f s after the unit hung: %r" % (took, banner.text))
        board.driver.save_screenshot(os.path.join(args.screenshots, "board-stale.png"))
        board.unit("resume")
        took = wait_for("current data again after the unit resumed",
                        lambda: board.attr("stale") == "false", cap=120)
        print("current again %.2f s after the unit resumed" % took)

        errors = board.console_errors()
        if errors:
            fail("errors in the browser's console: %s" % errors)
        print("no errors in the browser's console")

        # The program gone: the page says it lost the program.
        os.kill(args.program, signal.SIGTERM)
        wait_for("the page to mark the lost program",
                 lambda: board.attr("stale") == "true" and board.attr("admitted") == "false")
        print("program gone: %r" % board.driver.find_element(By.ID, "banner").text)
    finally:
        board.driver.quit()


if __name__ == "__main__":
    main()
