#!/usr/bin/python3
"""An RTSP camera of the kind FFmpeg and GStreamer clients are built against, on 127.0.0.1
only: its DESCRIBE answer has neither Content-Base nor Content-Location, its SDP names the
track by the relative control "streamid=0", and it sets up only the URL a client gets by
appending that control to the request URL with one "/" (rtsp://127.0.0.1:PORT/cam1/streamid=0);
a SETUP of any other URL is answered 404. It streams H.264 (x264 through GStreamer, made once
at start) over UDP or interleaved on the RTSP connection, and remembers every request.

The first line on stdout is "PORT <n>". Lines on stdin:
  requests              -> "REQUESTS <n>", then one line per request: "<METHOD> <URI> <Session or ->"
  wait <METHOD> <secs>  -> "SEEN <METHOD> <URI> <Session or ->" once such a request came, else "NONE"
  wait-packets <n> <secs> -> "PACKETS" once n RTP packets have been sent, else "NONE"
It stops on SIGTERM, when its parent dies, and after --lifetime seconds.
"""

import argparse
import base64
import os
import re
import signal
import socket
import struct
import sys
import threading
import time

import gi

gi.require_version("Gst", "1.0")
from gi.repository import Gst  # noqa: E402

from peer_lifetime import die_with_parent  # noqa: E402

LOOPBACK = "127.0.0.1"
CONTROL = "streamid=0"
PAYLOAD_TYPE = 96
MAX_PAYLOAD = 1400


def encode_frames(size, fps, count):
    """Access units of baseline H.264 in Annex-B form, one per frame, a key frame each second."""
    Gst.init(None)
    width, height = size.split("x")
    pipeline = Gst.parse_launch(
        "videotestsrc pattern=ball num-buffers=%d ! video/x-raw,width=%s,height=%s,framerate=%d/1 "
        "! x264enc tune=zerolatency speed-preset=ultrafast bitrate=256 key-int-max=%d "
        "! video/x-h264,profile=baseline,stream-format=byte-stream,alignment=au ! appsink name=sink sync=false"
        % (count, width, height, fps, fps))
    sink = pipeline.get_by_name("sink")
    pipeline.set_state(Gst.State.PLAYING)
    frames = []
    while True:
        sample = sink.emit("pull-sample")
        if sample is None:
            break
        buffer = sample.get_buffer()
        frames.append(buffer.extract_dup(0, buffer.get_size()))
    pipeline.set_state(Gst.State.NULL)
    return frames


def nal_units(access_unit):
    return [unit for unit in re.split(b"\x00\x00\x00\x01|\x00\x00\x01", access_unit) if unit]


def rtp_payloads(nal):
    """Single NAL unit packets, or FU-A fragments for a unit longer than MAX_PAYLOAD."""
    if len(nal) <= MAX_PAYLOAD:
        return [nal]
    indicator = (nal[0] & 0xE0) | 28
    kind = nal[0] & 0x1F
    rest = nal[1:]
    pieces = [rest[i:i + MAX_PAYLOAD] for i in range(0, len(rest), MAX_PAYLOAD)]
    out = []
    for index, piece in enumerate(pieces):
        header = kind | (0x80 if index == 0 else 0) | (0x40 if index == len(pieces) - 1 else 0)
        out.append(bytes([indicator, header]) + piece)
    return out


class Log:
    """Every request, and a condition for the questions that wait for one."""

    def __init__(self):
        self.lines = []
        self.packets = 0
        self.changed = threading.Condition()

    def add(self, method, uri, session):
        with self.changed:
            self.lines.append("%s %s %s" % (method, uri, session or "-"))
            self.changed.notify_all()

    def count_packet(self):
        with self.changed:
            self.packets += 1
            self.changed.notify_all()

    def wait_for_packets(self, count, seconds):
        with self.changed:
            return self.changed.wait_for(lambda: self.packets >= count, seconds)

    def wait_for(self, method, seconds):
        deadline = time.monotonic() + seconds
        with self.changed:
            while True:
                for line in self.lines:
                    if line.split(" ", 1)[0] == method:
                        return line
                left = deadline - time.monotonic()
                if left <= 0:
                    return None
                self.changed.wait(left)


class Stream(threading.Thread):
    """Paces the access units as RTP, in a loop, until stopped."""

    def __init__(self, frames, fps, send, log):
        super().__init__(daemon=True)
        self.frames, self.fps, self.send, self.log = frames, fps, send, log
        self.stopped = threading.Event()
        self.sequence = 1000
        self.timestamp = 90000
        self.ssrc = 0x4B56524E

    def run(self):
        index = 0
        started = time.monotonic()
        while not self.stopped.is_set():
            nals = nal_units(self.frames[index % len(self.frames)])
            for n, nal in enumerate(nals):
                payloads = rtp_payloads(nal)
                for p, payload in enumerate(payloads):
                    marker = 0x80 if n == len(nals) - 1 and p == len(payloads) - 1 else 0
                    header = struct.pack("!BBHII", 0x80, marker | PAYLOAD_TYPE, self.sequence & 0xFFFF,
                                         self.timestamp & 0xFFFFFFFF, self.ssrc)
                    self.sequence += 1
                    try:
                        self.send(header + payload)
                    except OSError:
                        return
                    self.log.count_packet()
            index += 1
            self.timestamp += 90000 // self.fps
            # Real time: the next frame is due index / fps seconds after the start.
            self.stopped.wait(max(0.0, started + index / self.fps - time.monotonic()))


class Connection(threading.Thread):
    def __init__(self, sock, args, frames, log):
        super().__init__(daemon=True)
        self.sock, self.args, self.frames, self.log = sock, args, frames, log
        self.write_lock = threading.Lock()
        self.describe_url = None
        self.session = None
        self.transport = None
        self.stream = None
        self.udp = None

    def write(self, data):
        with self.write_lock:
            self.sock.sendall(data)

    def reply(self, cseq, status, headers=(), body=b""):
        head = "RTSP/1.0 %s\r\nCSeq: %s\r\nServer: relative-control-camera\r\n" % (status, cseq)
        for name, value in headers:
            head += "%s: %s\r\n" % (name, value)
        if body:
            head += "Content-Length: %d\r\n" % len(body)
        self.write(head.encode() + b"\r\n" + body)

    def sdp(self):
        sets = [unit for unit in nal_units(self.frames[0]) if unit[0] & 0x1F in (7, 8)]
        sprop = ",".join(base64.b64encode(unit).decode() for unit in sets)
        profile = sets[0][1:4].hex() if sets else "42c01e"
        return ("v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=Relative control camera\r\nt=0 0\r\n"
                "m=video 0 RTP/AVP 96\r\nc=IN IP4 0.0.0.0\r\na=rtpmap:96 H264/90000\r\n"
                "a=fmtp:96 packetization-mode=1;profile-level-id=%s;sprop-parameter-sets=%s\r\n"
                "a=control:%s\r\n" % (profile, sprop, CONTROL)).encode()

    def setup_url(self):
        if self.describe_url is None:
            return None
        return self.describe_url + ("" if self.describe_url.endswith("/") else "/") + CONTROL

    def setup(self, cseq, uri, headers):
        if uri != self.setup_url():
            self.reply(cseq, "404 Not Found")
            return
        transport = headers.get("transport", "")
        interleaved = re.search(r"interleaved=(\d+)-(\d+)", transport)
        client_ports = re.search(r"client_port=(\d+)-(\d+)", transport)
        if interleaved:
            channel = int(interleaved.group(1))
            self.transport = ("tcp", channel)
            answer = "RTP/AVP/TCP;unicast;interleaved=%s-%s" % interleaved.groups()
        elif client_ports:
            self.udp = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            self.udp.bind((LOOPBACK, 0))
            server_port = self.udp.getsockname()[1]
            peer = self.sock.getpeername()[0]
            self.transport = ("udp", (peer, int(client_ports.group(1))))
            answer = "RTP/AVP;unicast;client_port=%s-%s;server_port=%d-%d" % (
                client_ports.group(1), client_ports.group(2), server_port, server_port + 1)
        else:
            self.reply(cseq, "461 Unsupported Transport")
            return
        self.session = self.session or os.urandom(6).hex().upper()
        self.reply(cseq, "200 OK", [("Transport", answer), ("Session", self.session + ";timeout=60")])

    def play(self, cseq):
        if self.transport is None:
            self.reply(cseq, "455 Method Not Valid in This State")
            return
        if self.args.hold_play:
            return  # never answered: a client that stops now still holds a session
        self.reply(cseq, "200 OK", [("Session", self.session),
                                    ("RTP-Info", "url=%s;seq=1000;rtptime=90000" % self.setup_url())])
        if self.transport[0] == "tcp":
            channel = self.transport[1]
            send = lambda packet: self.write(struct.pack("!BBH", 0x24, channel, len(packet)) + packet)
        else:
            target = self.transport[1]
            send = lambda packet: self.udp.sendto(packet, target)
        if self.stream is None:
            self.stream = Stream(self.frames, self.args.fps, send, self.log)
            self.stream.start()

    def stop_stream(self):
        if self.stream is not None:
            self.stream.stopped.set()
            self.stream = None

    def handle(self, head):
        lines = head.decode("utf-8", "replace").split("\r\n")
        parts = lines[0].split(" ")
        if len(parts) != 3:
            return
        method, uri = parts[0], parts[1]
        headers = {}
        for line in lines[1:]:
            name, _, value = line.partition(":")
            headers[name.strip().lower()] = value.strip()
        cseq = headers.get("cseq", "0")
        self.log.add(method, uri, headers.get("session", "").split(";")[0] or None)
        if method == "OPTIONS":
            self.reply(cseq, "200 OK", [("Public", "OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN, GET_PARAMETER")])
        elif method == "DESCRIBE":
            self.describe_url = uri
            self.reply(cseq, "200 OK", [("Content-Type", "application/sdp")], self.sdp())
        elif method == "SETUP":
            self.setup(cseq, uri, headers)
        elif method == "PLAY":
            self.play(cseq)
        elif method == "TEARDOWN":
            self.stop_stream()
            self.reply(cseq, "200 OK", [("Session", self.session or "")])
        else:
            self.reply(cseq, "200 OK")

    def run(self):
        pending = b""
        try:
            while True:
                data = self.sock.recv(65536)
                if not data:
                    break
                pending += data
                while True:
                    # Interleaved RTCP from the client is read and dropped.
                    if pending[:1] == b"$":
                        if len(pending) < 4:
                            break
                        length = struct.unpack("!H", pending[2:4])[0]
                        if len(pending) < 4 + length:
                            break
                        pending = pending[4 + length:]
                        continue
                    if b"\r\n\r\n" not in pending:
                        break
                    head, pending = pending.split(b"\r\n\r\n", 1)
                    self.handle(head)
        except OSError:
            pass
        finally:
            self.stop_stream()
            self.sock.close()


def answer_questions(log):
    for line in sys.stdin:
        words = line.split()
        if words == ["requests"]:
            with log.changed:
                lines = list(log.lines)
            print("REQUESTS %d" % len(lines))
            for entry in lines:
                print(entry)
        elif len(words) == 3 and words[0] == "wait":
            seen = log.wait_for(words[1], float(words[2]))
            print("SEEN " + seen if seen else "NONE")
        elif len(words) == 3 and words[0] == "wait-packets":
            print("PACKETS" if log.wait_for_packets(int(words[1]), float(words[2])) else "NONE")
        sys.stdout.flush()


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--size", default="160x120")
    parser.add_argument("--fps", type=int, default=15)
    parser.add_argument("--frames", type=int, default=30, help="frames encoded once and sent in a loop")
    parser.add_argument("--hold-play", action="store_true", help="never answer PLAY")
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args(argv)
    die_with_parent()
    frames = encode_frames(args.size, args.fps, args.frames)
    log = Log()
    listener = socket.socket()
    listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
    listener.bind((LOOPBACK, args.port))
    listener.listen(8)
    print("PORT %d" % listener.getsockname()[1], flush=True)
    stopping = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stopping.set())
    threading.Thread(target=answer_questions, args=(log,), daemon=True).start()
    listener.settimeout(0.2)
    deadline = time.monotonic() + args.lifetime
    while not stopping.is_set() and time.monotonic() < deadline:
        try:
            client, _ = listener.accept()
        except socket.timeout:
            continue
        client.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        Connection(client, args, frames, log).start()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
