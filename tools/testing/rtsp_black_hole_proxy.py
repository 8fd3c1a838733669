#!/usr/bin/python3
"""A TCP proxy in front of an RTSP server, on 127.0.0.1 only, that rewrites every client_port
in the requests it forwards, so the camera sends its UDP media into a black hole (nobody
listens on the discard port pair 9-10).

The first line on stdout is "PORT <n>". It stops on SIGTERM, when its parent dies, and after
--lifetime seconds.
"""

import argparse
import re
import signal
import socket
import sys
import threading
import time

from peer_lifetime import die_with_parent

LOOPBACK = "127.0.0.1"


def black_hole(head):
    return re.sub(rb"client_port=\d+-\d+", b"client_port=9-10", head)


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


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--target", type=int, required=True, help="the RTSP server's port on 127.0.0.1")
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args(argv)
    die_with_parent()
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


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
