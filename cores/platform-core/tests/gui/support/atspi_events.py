#!/usr/bin/python3
"""Listens to the AT-SPI events of one process as a screen reader listens.

Usage: atspi_events.py PID EVENT_TYPE...
Registers for the given event types (AT-SPI names: "object:", "object:text-changed",
"object:property-change:accessible-name", ...), prints "listening" once registered, then one
line per event that the process sends:
  <event type>|<source role>|<source name>|<the event's text, when it carries one>
The name is asked for only with a name change, which is what a screen reader then reads. Runs
until it is ended (SIGTERM).
"""
import signal
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402


def one_line(text):
    return text.replace("\n", " ").replace("|", "/")


def main():
    pid = int(sys.argv[1])
    types = sys.argv[2:]
    loop = GLib.MainLoop()
    # The library finds fault with the signature of Qt's children-changed signal, once per signal;
    # it still delivers the event, and the complaint would bury everything else in the test's log.
    GLib.log_set_handler("dbind", GLib.LogLevelFlags.LEVEL_WARNING, lambda *_: None)
    GLib.unix_signal_add(GLib.PRIORITY_DEFAULT, signal.SIGTERM, loop.quit)

    def heard(event):
        source = event.source
        try:
            if source is None or source.get_process_id() != pid:
                return
            role = source.get_role_name()
            name = source.get_name() if event.type.startswith("object:property-change:accessible-name") else ""
        except GLib.Error:
            return  # the object left the tree before it could be asked
        data = event.any_data if isinstance(event.any_data, str) else ""
        print(f"{event.type}|{role}|{one_line(name)}|{one_line(data)}", flush=True)

    listener = Atspi.EventListener.new(heard)
    for event_type in types:
        listener.register(event_type)
    print("listening", flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main())
