"""Answers a ringing line of the program the way a screen reader user does,
through AT-SPI alone: picks a console in the Surfaces menu, finds the
ringing line, presses its "Answer line N" button, and checks that the
simulated unit received the answer and that the line now reads as a call on
this surface's handset. Run by atspi.sh, which sets up the buses and starts
the program against the simulated unit."""

import argparse
import sys
import time

import pyatspi
from gi.repository import Atspi, GLib

TIMEOUT = 30.0


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def wait_for(what, probe):
    """Polls `probe` until it returns something true; fails after TIMEOUT."""
    deadline = time.monotonic() + TIMEOUT
    while time.monotonic() < deadline:
        try:
            found = probe()
        except GLib.Error:
            # An object that went away while it was read.
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail("timed out waiting for " + what)


def fresh(node):
    """Reads an object anew, not from the client's cache."""
    Atspi.Accessible.clear_cache(node)
    return node


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def descendants(node):
    for child in node:
        if child is None:
            continue
        yield child
        yield from descendants(child)


def find(root, role, name):
    for node in descendants(root):
        if node.getRole() == role and node.name == name:
            return node
    return None


def surface_window(app):
    """The unit window's surface view, once it shows its lines."""
    for window in fresh(app):
        if window is not None and window.getRole() == pyatspi.ROLE_FRAME and showing(
                window) and find(window, pyatspi.ROLE_PANEL, "Line 1"):
            return window
    return None


def press(node, action_name):
    action = node.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == action_name:
            if not action.doAction(index):
                fail("the %s action of %r was refused" % (action_name, node.name))
            return
    fail("%r has no %s action" % (node.name, action_name))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--unit-log", required=True)
    args = parser.parse_args()

    app = wait_for("the program on the accessibility bus", lambda: application(args.pid))
    window = wait_for("the unit window's lines", lambda: surface_window(app))

    # The window stands for no console at first; the unit's first studio
    # console has a handset.
    studio = wait_for("the Surfaces menu's first studio",
                      lambda: find(window, pyatspi.ROLE_MENU_ITEM, "1: Studio"))
    press(studio, "Press")
    wait_for("the studio console to be chosen",
             lambda: fresh(studio).getState().contains(pyatspi.STATE_CHECKED))

    # The ringing line, as its description says.
    def ringing_line():
        for node in descendants(fresh(window)):
            if node.getRole() == pyatspi.ROLE_PANEL and node.name.startswith(
                    "Line ") and node.description == "Ringing":
                return node
        return None

    line = wait_for("a ringing line", ringing_line)
    number = int(line.name.split()[1])
    answer = find(line, pyatspi.ROLE_PUSH_BUTTON, "Answer line %d" % number)
    if answer is None:
        fail("%s has no button named 'Answer line %d'" % (line.name, number))
    if "blinking slowly green" not in answer.description:
        fail("the ANSWER lamp of a ringing line reads %r" % answer.description)

    press(answer, "Press")

    # What the unit received: the answer on that line, from this client.
    expected = "rx change_line_state command=handset line_id=%d" % (number - 1)

    def unit_received():
        with open(args.unit_log, encoding="utf-8", errors="replace") as log:
            return expected in log.read()

    wait_for("the simulated unit to log %r" % expected, unit_received)
    wait_for("%s to read as answered here" % line.name,
             lambda: fresh(line).description.startswith("On Handset here"))
    print("answered %s through AT-SPI: %s" % (line.name, fresh(line).description))


if __name__ == "__main__":
    main()
