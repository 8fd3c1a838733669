#!/usr/bin/python3
"""Prints the AT-SPI tree of one process as an assistive client sees it.

Usage: atspi_tree.py PID
One line per object below the application, indented by depth:
  <role>|<name>|<value>|<sorted states, comma separated>|<x>,<y>,<w>,<h>
Exits 2 when no application with that process id is on the accessibility bus.

An application answers on its UI thread, between the frames it draws: one that draws without
pause (a wall of live cameras) answers one waiting question per frame. So the questions are not
asked one after another, as a screen reader's library asks them, but all those known at a time
at once (every object's as soon as its parent has named it): a read takes a few frames, not
thousands. The answers are the library's: roles by the library's own names, values and extents
only where the object offers that interface.
"""
import signal
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402

STATES = {
    Atspi.StateType.CHECKED: "checked",
    Atspi.StateType.PRESSED: "pressed",
    Atspi.StateType.CHECKABLE: "checkable",
    Atspi.StateType.FOCUSABLE: "focusable",
    Atspi.StateType.FOCUSED: "focused",
    Atspi.StateType.ENABLED: "enabled",
    Atspi.StateType.SENSITIVE: "sensitive",
    Atspi.StateType.SELECTED: "selected",
}
ACCESSIBLE = "org.a11y.atspi.Accessible"
ROOT_PATH = "/org/a11y/atspi/accessible/root"
NULL_PATH = "/org/a11y/atspi/null"


def accessibility_bus():
    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def call(bus, name, path, interface, method, args=None):
    return bus.call_sync(name, path, interface, method, args, None, Gio.DBusCallFlags.NONE, -1, None).unpack()


def applications(bus):
    return call(bus, "org.a11y.atspi.Registry", ROOT_PATH, ACCESSIBLE, "GetChildren")[0]


def process_of(bus, name):
    try:
        return call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                    "GetConnectionUnixProcessID", GLib.Variant("(s)", (name,)))[0]
    except GLib.Error:
        return None


def find_application(bus, pid):
    for name, path in applications(bus):
        if path != NULL_PATH and process_of(bus, name) == pid:
            return name, path
    return None


class Node:
    def __init__(self, path, depth):
        self.path = path
        self.depth = depth
        self.role = ""
        self.name = ""
        self.value = ""
        self.states = []
        self.rect = ""
        self.children = []
        self.gone = False  # it left the tree while being read

    def line(self):
        return f"{'  ' * self.depth}{self.role}|{self.name}|{self.value}|{','.join(self.states)}|{self.rect}"


class TreeReader:
    """Asks every question as soon as it is known and ends when the last answer has come."""

    def __init__(self, bus, name):
        self.bus = bus
        self.name = name
        self.waiting = 0
        self.failure = None
        self.loop = GLib.MainLoop()

    def ask(self, node, interface, method, args, answered):
        def on_answer(bus, result):
            try:
                reply = bus.call_finish(result).unpack()
            except GLib.Error as error:
                # An object that vanished between its parent's answer and its own is no longer
                # in the tree; anything else is a fault of the read.
                if any(f"Error.Unknown{what}" in error.message for what in ("Object", "Interface", "Method")):
                    node.gone = True
                elif self.failure is None:
                    self.failure = f"{interface}.{method} on {node.path}: {error.message}"
            else:
                answered(reply)
            self.waiting -= 1
            if self.waiting == 0:
                self.loop.quit()

        self.waiting += 1
        self.bus.call(self.name, node.path, interface, method, args, None, Gio.DBusCallFlags.NONE, -1, None,
                      on_answer)

    def read(self, root_path):
        root = Node(root_path, -1)
        self.ask_children(root)
        self.loop.run()
        if self.failure is not None:
            raise RuntimeError(self.failure)
        return root

    def ask_children(self, node):
        def named(reply):
            for name, path in reply[0]:
                if path == NULL_PATH:
                    continue
                child = Node(path, node.depth + 1)
                node.children.append(child)
                self.ask_about(child)

        self.ask(node, ACCESSIBLE, "GetChildren", None, named)

    def ask_about(self, node):
        def role(reply):
            number = reply[0]
            known = 0 <= number < int(Atspi.Role.LAST_DEFINED) and number != int(Atspi.Role.EXTENDED)
            if known:
                node.role = Atspi.role_get_name(Atspi.Role(number))
            else:
                self.ask(node, ACCESSIBLE, "GetRoleName", None, lambda reply: setattr(node, "role", reply[0]))

        def states(reply):
            words = reply[0]
            held = [label for state, label in STATES.items()
                    if int(state) // 32 < len(words) and words[int(state) // 32] & (1 << (int(state) % 32))]
            node.states = sorted(held)

        def interfaces(reply):
            offered = set(reply[0])
            if "org.a11y.atspi.Text" in offered:
                self.ask(node, "org.a11y.atspi.Text", "GetText", GLib.Variant("(ii)", (0, -1)),
                         lambda reply: setattr(node, "value", reply[0]))
            elif "org.a11y.atspi.Value" in offered:
                self.ask(node, "org.freedesktop.DBus.Properties", "Get",
                         GLib.Variant("(ss)", ("org.a11y.atspi.Value", "CurrentValue")),
                         lambda reply: setattr(node, "value", str(float(reply[0]))))
            if "org.a11y.atspi.Component" in offered:
                def extents(reply):
                    x, y, w, h = reply[0]
                    node.rect = f"{x},{y},{w},{h}"

                self.ask(node, "org.a11y.atspi.Component", "GetExtents",
                         GLib.Variant("(u)", (int(Atspi.CoordType.SCREEN),)), extents)

        self.ask(node, ACCESSIBLE, "GetRole", None, role)
        self.ask(node, "org.freedesktop.DBus.Properties", "Get", GLib.Variant("(ss)", (ACCESSIBLE, "Name")),
                 lambda reply: setattr(node, "name", reply[0] or ""))
        self.ask(node, ACCESSIBLE, "GetState", None, states)
        self.ask(node, ACCESSIBLE, "GetInterfaces", None, interfaces)
        self.ask_children(node)


def print_tree(node):
    for child in node.children:
        if child.gone:
            continue
        print(child.line())
        print_tree(child)


def main():
    signal.alarm(60)
    pid = int(sys.argv[1])
    bus = accessibility_bus()
    # The application registers with the accessibility bus on its own schedule after its window
    # opened; look again until it is there.
    for _ in range(100):
        found = find_application(bus, pid)
        if found is not None:
            print_tree(TreeReader(bus, found[0]).read(found[1]))
            return 0
        time.sleep(0.1)
    names = [f"{name}:{process_of(bus, name)}" for name, _ in applications(bus)]
    print(f"no application with process id {pid} among {names}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
