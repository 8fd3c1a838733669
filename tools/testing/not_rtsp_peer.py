#!/usr/bin/python3
"""A TCP peer on 127.0.0.1 that is no RTSP camera, for the tests of a camera's failure reasons.

  --mode http    Python's own HTTP server (http.server), which answers an RTSP request with an
                 HTTP error page, as a web server on a camera's address does.
  --mode silent  accepts connections and reads them, but never answers a byte, like a camera
                 that hangs.

The first line on stdout is "PORT <n>". It stops on SIGTERM, when its parent dies, and after
--lifetime seconds.
"""

import argparse
import http.server
import signal
import socket
import sys
import threading
import time

from peer_lifetime import die_with_parent

LOOPBACK = "127.0.0.1"


def serve_http():
    server = http.server.ThreadingHTTPServer((LOOPBACK, 0), http.server.BaseHTTPRequestHandler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


def serve_silence():
    listener = socket.socket()
    listener.bind((LOOPBACK, 0))
    listener.listen(16)
    held = []

    def hold():
        while True:
            connection, _ = listener.accept()
            held.append(connection)  # read by nobody, closed by nobody until the end

    threading.Thread(target=hold, daemon=True).start()
    return listener.getsockname()[1]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--mode", choices=("http", "silent"), required=True)
    parser.add_argument("--lifetime", type=float, default=120.0)
    args = parser.parse_args(argv)
    die_with_parent()
    port = serve_http() if args.mode == "http" else serve_silence()
    print("PORT %d" % port, flush=True)
    stopping = []
    signal.signal(signal.SIGTERM, lambda *_: stopping.append(1))
    signal.signal(signal.SIGINT, lambda *_: stopping.append(1))
    deadline = time.time() + args.lifetime
    while not stopping and time.time() < deadline:
        time.sleep(0.2)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
