#!/usr/bin/env python3
"""Exits 0 when another client holds the X pointer grab (the window manager running an
interactive move or resize), 1 when the pointer is free, 2 without a display."""
import ctypes
import ctypes.util
import sys

x11 = ctypes.CDLL(ctypes.util.find_library("X11"))
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XGrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_uint, ctypes.c_int, ctypes.c_int,
                             ctypes.c_ulong, ctypes.c_ulong, ctypes.c_ulong]
x11.XUngrabPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

GRAB_MODE_ASYNC = 1
ALREADY_GRABBED = 1

display = x11.XOpenDisplay(None)
if not display:
    sys.exit(2)
root = x11.XDefaultRootWindow(display)
status = x11.XGrabPointer(display, root, 0, 0, GRAB_MODE_ASYNC, GRAB_MODE_ASYNC, 0, 0, 0)
if status != ALREADY_GRABBED:
    x11.XUngrabPointer(display, 0)
x11.XCloseDisplay(display)
sys.exit(0 if status == ALREADY_GRABBED else 1)
