#!/usr/bin/python3
"""A real RTSP camera for tests, built on GStreamer's RTSP server.

Listens on 127.0.0.1 only and serves live test patterns:
  /h264  H.264 video (x264enc)
  /h265  H.265 video (x265enc)
  /av    H.264 video plus a PCMU audio track
  /av-pcma  H.264 video plus a PCMA (G.711 A-law) audio track
  /h265-av  H.265 video plus a PCMU audio track
The picture size, frame rate, bit rate, key-frame interval and pattern are options; the
defaults are light, so several servers run side by side on a two-core machine.

The first line on stdout is "PORT <n>" once the server accepts connections,
so a test can start it with --port 0 and read the port it got. A line "sessions"
on stdin is answered with "SESSIONS <n>", the number of RTSP sessions the server
still holds, and a line "user-agents" with "USER-AGENTS <n>" followed by n lines
"<METHOD> <User-Agent>", one for each request received so far, in order ("-" when a
request had none). Everything else goes to stderr. The server stops on SIGTERM or SIGINT,
when its parent dies, and in any case after --lifetime seconds, so no test can
leave it behind.

Run it with /usr/bin/python3: it needs the system's gi bindings.

The password may come from the environment variable KORVANE_TEST_RTSP_PASSWORD instead of
--password: a command line is readable by every user of the machine, the environment of a
process only by its owner.
"""

import argparse
import ctypes
import os
import re
import signal
import sys

import gi

gi.require_version("Gst", "1.0")
gi.require_version("GstRtsp", "1.0")
gi.require_version("GstRtspServer", "1.0")
from gi.repository import GLib, Gst, GstRtsp, GstRtspServer  # noqa: E402

LOOPBACK = "127.0.0.1"
ROLE = "tester"
PASSWORD_VARIABLE = "KORVANE_TEST_RTSP_PASSWORD"

PCMU_AUDIO = (
    "audiotestsrc is-live=true wave=sine "
    "! audio/x-raw,rate=8000,channels=1 ! mulawenc ! rtppcmupay name=pay1 pt=0"
)

PCMA_AUDIO = (
    "audiotestsrc is-live=true wave=sine "
    "! audio/x-raw,rate=8000,channels=1 ! alawenc ! rtppcmapay name=pay1 pt=8"
)


def mounts(args):
    width, height = args.size.split("x")
    source = ("videotestsrc is-live=true pattern=%s ! video/x-raw,width=%s,height=%s,framerate=%d/1"
              % (args.pattern, width, height, args.fps))
    h264 = ("%s ! x264enc tune=zerolatency speed-preset=ultrafast bitrate=%d key-int-max=%d threads=1 "
            "! video/x-h264,profile=constrained-baseline ! rtph264pay name=pay0 pt=96 config-interval=1"
            % (source, args.bitrate, args.gop))
    h265 = ("%s ! x265enc tune=zerolatency speed-preset=ultrafast bitrate=%d key-int-max=%d "
            "option-string=pools=1:frame-threads=1 ! rtph265pay name=pay0 pt=96 config-interval=1"
            % (source, args.bitrate, args.gop))
    served = {
        "/h264": "( " + h264 + " )",
        "/h265": "( " + h265 + " )",
        "/av": "( " + h264 + " " + PCMU_AUDIO + " )",
        "/av-pcma": "( " + h264 + " " + PCMA_AUDIO + " )",
        "/h265-av": "( " + h265 + " " + PCMU_AUDIO + " )",
    }
    for path in args.h264_path:
        served[path] = served["/h264"]
    return served


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0,
                        help="TCP port on 127.0.0.1; 0 picks a free one (default)")
    parser.add_argument("--auth", choices=("none", "basic", "digest"), default="none",
                        help="authentication the server demands (default: none)")
    parser.add_argument("--user", default="", help="user name for basic or digest")
    parser.add_argument("--password", default=os.environ.get(PASSWORD_VARIABLE, ""),
                        help="password for basic or digest (default: $%s)" % PASSWORD_VARIABLE)
    parser.add_argument("--realm", default="korvane-test", help="authentication realm")
    parser.add_argument("--protocols", choices=("all", "tcp", "udp"), default="all",
                        help="lower transports offered: TCP and UDP (default), TCP only or UDP only")
    parser.add_argument("--size", default="320x240", help="picture size (default: 320x240)")
    parser.add_argument("--fps", type=int, default=15, help="frames per second (default: 15)")
    parser.add_argument("--bitrate", type=int, default=256, help="video kbit/s (default: 256)")
    parser.add_argument("--gop", type=int, default=30, help="frames between key frames (default: 30)")
    parser.add_argument("--pattern", default="ball",
                        help="videotestsrc pattern (default: ball; snow fills the bit rate)")
    parser.add_argument("--shared", action="store_true",
                        help="one encoder for every client instead of one each")
    parser.add_argument("--h264-path", action="append", default=[],
                        help="another path that serves /h264's stream, as a vendor's camera names it "
                             "(e.g. /s0); may be given more than once")
    parser.add_argument("--lifetime", type=float, default=120.0,
                        help="seconds after which the server stops by itself (default: 120)")
    args = parser.parse_args(argv)
    if not 0 <= args.port <= 65535:
        parser.error("--port must be between 0 and 65535")
    if any(not path.startswith("/") for path in args.h264_path):
        parser.error("--h264-path must start with /")
    if args.lifetime <= 0:
        parser.error("--lifetime must be positive")
    if args.auth != "none" and not args.user:
        parser.error("--auth %s needs --user" % args.auth)
    if not re.fullmatch(r"[1-9][0-9]*x[1-9][0-9]*", args.size):
        parser.error("--size must look like 320x240")
    return args


def die_with_parent():
    # A crashed test must not leave its camera running until the lifetime ends.
    PR_SET_PDEATHSIG = 1
    try:
        libc = ctypes.CDLL(None, use_errno=True)
        libc.prctl(PR_SET_PDEATHSIG, signal.SIGTERM, 0, 0, 0)
    except (OSError, AttributeError):
        pass


def make_auth(args):
    if args.auth == "none":
        return None
    auth = GstRtspServer.RTSPAuth()
    auth.set_realm(args.realm)
    token = GstRtspServer.RTSPToken()
    token.set_string(GstRtspServer.RTSP_TOKEN_MEDIA_FACTORY_ROLE, ROLE)
    if args.auth == "digest":
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.DIGEST)
        auth.add_digest(args.user, args.password, token)
    else:
        auth.set_supported_methods(GstRtsp.RTSPAuthMethod.BASIC)
        auth.add_basic(GstRtspServer.RTSPAuth.make_basic(args.user, args.password), token)
    return auth


def make_factory(launch, args, with_auth):
    factory = GstRtspServer.RTSPMediaFactory()
    factory.set_launch(launch)
    protocols = {
        "all": GstRtsp.RTSPLowerTrans.TCP | GstRtsp.RTSPLowerTrans.UDP,
        "tcp": GstRtsp.RTSPLowerTrans.TCP,
        "udp": GstRtsp.RTSPLowerTrans.UDP,
    }[args.protocols]
    factory.set_protocols(protocols)
    factory.set_shared(args.shared)
    if with_auth:
        role = Gst.Structure.new_from_string(
            "%s, media.factory.access=(boolean)true, media.factory.construct=(boolean)true"
            % ROLE)
        factory.add_role_from_structure(role)
    return factory


REQUEST_SIGNALS = ("options", "describe", "setup", "play", "pause", "teardown",
                   "get-parameter", "set-parameter")


def record_user_agents(server, requests):
    """Keeps "<METHOD> <User-Agent>" for every request a client sends, before it is answered."""
    def on_request(client, ctx, method):
        result, agent = ctx.request.get_header(GstRtsp.RTSPHeaderField.USER_AGENT, 0)
        requests.append("%s %s" % (method, agent if result == GstRtsp.RTSPResult.OK else "-"))
        return GstRtsp.RTSPStatusCode.OK

    def on_client(server, client):
        for name in REQUEST_SIGNALS:
            client.connect("pre-" + name + "-request", on_request, name.upper().replace("-", "_"))

    server.connect("client-connected", on_client)


def answer_questions(pool, requests):
    """Answers "sessions" and "user-agents" lines on stdin until stdin ends."""
    def on_stdin(channel, condition):
        line = sys.stdin.readline()
        if not line:
            return GLib.SOURCE_REMOVE
        if line.strip() == "sessions":
            pool.cleanup()
            print("SESSIONS %d" % pool.get_n_sessions(), flush=True)
        elif line.strip() == "user-agents":
            print("\n".join(["USER-AGENTS %d" % len(requests)] + requests), flush=True)
        return GLib.SOURCE_CONTINUE

    GLib.io_add_watch(GLib.IOChannel.unix_new(sys.stdin.fileno()), GLib.IO_IN | GLib.IO_HUP, on_stdin)


def main(argv):
    args = parse_arguments(argv)
    die_with_parent()
    Gst.init(None)

    server = GstRtspServer.RTSPServer()
    server.set_address(LOOPBACK)
    server.set_service(str(args.port))
    auth = make_auth(args)
    if auth is not None:
        server.set_auth(auth)
    mount_points = server.get_mount_points()
    for path, launch in mounts(args).items():
        mount_points.add_factory(path, make_factory(launch, args, auth is not None))

    loop = GLib.MainLoop()
    if server.attach(None) == 0:
        print("cannot listen on %s:%d" % (LOOPBACK, args.port), file=sys.stderr)
        return 1

    def stop(reason):
        print("gst_rtsp_server: stopping (%s)" % reason, file=sys.stderr)
        loop.quit()
        return GLib.SOURCE_REMOVE

    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGTERM, stop, "SIGTERM")
    GLib.unix_signal_add(GLib.PRIORITY_HIGH, signal.SIGINT, stop, "SIGINT")
    GLib.timeout_add(int(args.lifetime * 1000), stop, "lifetime over")
    requests = []
    record_user_agents(server, requests)
    answer_questions(server.get_session_pool(), requests)

    print("PORT %d" % server.get_bound_port(), flush=True)
    loop.run()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
