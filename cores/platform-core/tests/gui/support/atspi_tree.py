#!/usr/bin/python3
"""Prints the AT-SPI tree of one process as an assistive client sees it.

Usage: atspi_tree.py PID
One line per object below the application, indented by depth:
  <role>|<name>|<value>|<sorted states, comma separated>|<x>,<y>,<w>,<h>
Exits 2 when no application with that process id is on the accessibility bus.
"""
import signal
import sys
import time

import pyatspi

STATES = {
    pyatspi.STATE_CHECKED: "checked",
    pyatspi.STATE_PRESSED: "pressed",
    pyatspi.STATE_CHECKABLE: "checkable",
    pyatspi.STATE_FOCUSABLE: "focusable",
    pyatspi.STATE_FOCUSED: "focused",
    pyatspi.STATE_ENABLED: "enabled",
    pyatspi.STATE_SENSITIVE: "sensitive",
    pyatspi.STATE_SELECTED: "selected",
}


def value_of(obj):
    try:
        return obj.queryText().getText(0, -1)
    except NotImplementedError:
        pass
    try:
        return str(obj.queryValue().currentValue)
    except NotImplementedError:
        return ""


def describe(obj, depth):
    states = obj.getState()
    names = sorted(label for state, label in STATES.items() if states.contains(state))
    try:
        box = obj.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        rect = f"{box.x},{box.y},{box.width},{box.height}"
    except NotImplementedError:
        rect = ""
    print(f"{'  ' * depth}{obj.getRoleName()}|{obj.name}|{value_of(obj)}|{','.join(names)}|{rect}")
    for child in obj:
        if child is not None:
            describe(child, depth + 1)


def find_application(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def main():
    signal.alarm(60)
    pid = int(sys.argv[1])
    # The application registers with the accessibility bus on its own schedule after its window
    # opened; look again until it is there.
    for _ in range(100):
        app = find_application(pid)
        if app is not None:
            for child in app:
                describe(child, 0)
            return 0
        time.sleep(0.1)
    names = [f"{a.name}:{a.get_process_id()}" for a in pyatspi.Registry.getDesktop(0) if a is not None]
    print(f"no application with process id {pid} among {names}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
