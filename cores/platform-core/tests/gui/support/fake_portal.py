#!/usr/bin/python3
"""A stand-in for the XDG desktop portal's Settings interface on the session bus.

Usage: fake_portal.py SCHEME
Owns org.freedesktop.portal.Desktop, answers Settings.Read for org.freedesktop.appearance
color-scheme with SCHEME (0 no preference, 1 dark, 2 light) and prints "READY" once the name is
owned. Each line read from standard input is a new scheme: it is stored and announced with
SettingChanged. Ends when standard input closes.
"""
import sys

from gi.repository import Gio, GLib

INTERFACE = """
<node>
  <interface name="org.freedesktop.portal.Settings">
    <method name="Read">
      <arg type="s" name="namespace" direction="in"/>
      <arg type="s" name="key" direction="in"/>
      <arg type="v" name="value" direction="out"/>
    </method>
    <signal name="SettingChanged">
      <arg type="s" name="namespace"/>
      <arg type="s" name="key"/>
      <arg type="v" name="value"/>
    </signal>
  </interface>
</node>
"""
PATH = "/org/freedesktop/portal/desktop"
NAMESPACE = "org.freedesktop.appearance"
KEY = "color-scheme"

scheme = int(sys.argv[1])
loop = GLib.MainLoop()
connection = None


def on_call(conn, sender, path, interface, method, params, invocation):
    namespace, key = params.unpack()
    if method != "Read" or namespace != NAMESPACE or key != KEY:
        invocation.return_dbus_error("org.freedesktop.portal.Error.NotFound", "no such setting")
        return
    # Read wraps the value in one more variant than SettingChanged does.
    inner = GLib.Variant("u", scheme)
    invocation.return_value(GLib.Variant("(v)", (GLib.Variant("v", inner),)))


def on_bus(conn, name):
    global connection
    connection = conn
    info = Gio.DBusNodeInfo.new_for_xml(INTERFACE).interfaces[0]
    conn.register_object(PATH, info, on_call, None, None)


def on_name(conn, name):
    print("READY", flush=True)


def on_line(channel, condition):
    global scheme
    line = sys.stdin.readline()
    if not line:
        loop.quit()
        return False
    scheme = int(line)
    connection.emit_signal(None, PATH, "org.freedesktop.portal.Settings", "SettingChanged",
                           GLib.Variant("(ssv)", (NAMESPACE, KEY, GLib.Variant("u", scheme))))
    connection.flush_sync(None)
    return True


Gio.bus_own_name(Gio.BusType.SESSION, "org.freedesktop.portal.Desktop", Gio.BusNameOwnerFlags.NONE,
                 on_bus, on_name, lambda *a: loop.quit())
GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.PRIORITY_DEFAULT,
                  GLib.IOCondition.IN | GLib.IOCondition.HUP, on_line)
loop.run()
