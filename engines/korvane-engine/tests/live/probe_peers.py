#!/usr/bin/python3
"""Peers for the live probe tests, on 127.0.0.1 only.

  camera  GStreamer's RTSP server serving /h264 and /h265 test patterns, with optional
          Digest auth, a TCP-only or UDP-only mode, and a picture size and bit rate of the test's
          choice. A line "sessions" on stdin is answered with "SESSIONS <n>", the number
          of RTSP sessions the server still holds.
  proxy   A TCP proxy in front of an RTSP server that rewrites every client_port in the
          requests it forwards, so the camera sends its UDP media into a black hole.

The first line on stdout is "PORT <n>". Both stop on SIGTERM, when their parent dies,
and after --lifetime seconds. Run with /usr/bin/python3 (the system's gi bindings).
"""

import argparse
import ctypes
import re
import signal
import socket
import sys
import threading
import time

LOOPBACK = "127.0.0.1"


def die_with_parent():
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def run_camera(args):
    import gi
    gi.require_version("Gst", "1.0")
    gi.require_version("GstRtsp", "1.0")
    gi.require_version("GstRtspServer", "1.0")
    from gi.repository import GLib, Gst, GstRtsp, GstRtspServer

    Gst.init(None)
    width, height = args.size.split("x")
    source = ("videotestsrc is-live=true pattern=%s ! video/x-raw,width=%s,height=%s,framerate=%d/1"
              % (args.pattern, width, height, args.fps))
    encoders = {
        "/h264": ("x264enc tune=zerolatency speed-preset=ultrafast bitrate=%d key-int-max=%d threads=2 "
                  "! video/x-h264,profile=constrained-baseline ! rtph264pay name=pay0 pt=96 config-interval=1"),
        "/h265": ("x265enc tune=zerolatency speed-preset=ultrafast bitrate=%d key-int-max=%d "
                  "option-string=pools=1:frame-threads=1 ! rtph265pay name=pay0 pt=96 config-interval=1"),
    }
    server = GstRtspServer.RTSPServer()
    server.set_address(LOOPBACK)
    server.set_service("0")
    role = "tester"
    if args.user:
        auth = GstRtspServer.RTSPAuth()
        auth.set_realm("korvane-probe")
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
        token = GstRtspServer.RTSPToken()
        token.set_string(GstRtspServer.RTSP_TOKEN_MEDIA_FACTORY_ROLE, role)
        auth.add_digest(args.user, args.password, token)
        server.set_auth(auth)
    protocols = {
        "all": GstRtsp.RTSPLowerTrans.TCP | GstRtsp.RTSPLowerTrans.UDP,
        "tcp": GstRtsp.RTSPLowerTrans.TCP,
        "udp": GstRtsp.RTSPLowerTrans.UDP,
    }[args.protocols]
    mounts = server.get_mount_points()
    for path, encoder in encoders.items():
        factory = GstRtspServer.RTSPMediaFactory()
        factory.set_launch("( %s ! %s )" % (source, encoder % (args.bitrate, args.gop)))
        factory.set_protocols(protocols)
        factory.set_shared(args.shared)
        if args.user:
            factory.add_role_from_structure(Gst.Structure.new_from_string(
                "%s, media.factory.access=(boolean)true, media.factory.construct=(boolean)true" % role))
        mounts.add_factory(path, factory)
    if server.attach(None) == 0:
        print("cannot listen", file=sys.stderr)
        return 1
    loop = GLib.MainLoop()
    pool = server.get_session_pool()

    def on_stdin(channel, condition):
        line = sys.stdin.readline()
        if not line:
            return False  # nobody asks any more; serve on until stopped
        if line.strip() == "sessions":
            pool.cleanup()
            print("SESSIONS %d" % pool.get_n_sessions(), flush=True)
        return True

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_stdin)
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, lambda: loop.quit() or False)
    GLib.timeout_add(int(args.lifetime * 1000), lambda: loop.quit() or False)
    print("PORT %d" % server.get_bound_port(), flush=True)
    loop.run()
    return 0


def pump(source, sink, rewrite):
    pending = b""
    try:
        while True:
            data = source.recv(65536)
            if not data:
                break
            if rewrite is None:
                sink.sendall(data)
                continue
            pending += data
            while b"\r\n\r\n" in pending:
                head, pending = pending.split(b"\r\n\r\n", 1)
                sink.sendall(rewrite(head) + b"\r\n\r\n")
    except OSError:
        pass
    finally:
        for s in (source, sink):
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def run_proxy(args):
    # Nobody listens on the discard port pair, so the media goes nowhere.
    black_hole = lambda head: re.sub(rb"client_port=\d+-\d+", b"client_port=9-10", head)
    listener = socket.socket()
    listener.bind((LOOPBACK, 0))
    listener.listen(8)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    listener.settimeout(0.2)
    deadline = time.time() + args.lifetime
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(1))
    while not stopping and time.time() < deadline:
        try:
            client, _ = listener.accept()
        except socket.timeout:
            continue
        upstream = socket.create_connection((LOOPBACK, args.target))
        threading.Thread(target=pump, args=(client, upstream, black_hole), daemon=True).start()
        threading.Thread(target=pump, args=(upstream, client, None), daemon=True).start()
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=("camera", "proxy"))
    parser.add_argument("--user", default="")
    parser.add_argument("--password", default="")
    parser.add_argument("--protocols", choices=("all", "tcp", "udp"), default="all")
    parser.add_argument("--size", default="320x240")
    parser.add_argument("--fps", type=int, default=15)
    parser.add_argument("--bitrate", type=int, default=256, help="kbit/s")
    parser.add_argument("--gop", type=int, default=10, help="frames between key frames")
    parser.add_argument("--pattern", default="ball", help="videotestsrc pattern (snow fills the bit rate)")
    parser.add_argument("--shared", action="store_true", help="one encoder for every client")
    parser.add_argument("--target", type=int, default=0, help="proxy: the RTSP server's port")
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args(argv)
    die_with_parent()
    return run_camera(args) if args.mode == "camera" else run_proxy(args)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
