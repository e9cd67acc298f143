# SPDX-License-Identifier: MIT
"""An archive on the loopback that fails, as a mirror in trouble does.

Serves ROOT over HTTP on 127.0.0.1 and writes the port it took to PORT_FILE.
A fetch of a suite's InRelease starts a try; during the first FAIL tries
every package (a path under pool/) is answered 503. It ends by itself after
LIFETIME seconds.

Usage: flaky_archive.py ROOT PORT_FILE FAIL [LIFETIME]
"""
import functools
import http.server
import sys
import threading


def main():
    root, port_file, fail = sys.argv[1], sys.argv[2], int(sys.argv[3])
    lifetime = float(sys.argv[4]) if len(sys.argv) > 4 else 300
    tries = [0]

    class Handler(http.server.SimpleHTTPRequestHandler):
        def do_GET(self):
            if self.path.endswith("/InRelease") and "-updates/" not in self.path:
                tries[0] += 1
            if self.path.startswith("/pool/") and tries[0] <= fail:
                self.send_error(503, "Service Unavailable")
                return
            super().do_GET()

        def log_message(self, fmt, *args):
            sys.stderr.write("try %d: %s\n" % (tries[0], fmt % args))

    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), functools.partial(Handler, directory=root))
    with open(port_file, "w") as out:
        out.write("%d\n" % server.server_address[1])
    threading.Timer(lifetime, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    main()
