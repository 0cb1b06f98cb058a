#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""A version file server on 127.0.0.1 for whole-program tests.

version_server.py FOLDER: listens on a free port, writes it to FOLDER/port, and
answers every GET from files in FOLDER read at request time: body (the reply),
status (default 200), delay (seconds before answering; "hang" never answers).
Each request is appended to FOLDER/requests as one line:
path<TAB>Host<TAB>User-Agent<TAB>Pragma.
"""
import http.server
import os
import sys
import threading
import time

FOLDER = sys.argv[1]


def read(name, default=""):
    try:
        with open(os.path.join(FOLDER, name), "rb") as f:
            return f.read()
    except FileNotFoundError:
        return default.encode()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        line = "\t".join([self.path, self.headers.get("Host", ""),
                          self.headers.get("User-Agent", ""), self.headers.get("Pragma", "")])
        with open(os.path.join(FOLDER, "requests"), "a") as log:
            log.write(line + "\n")
        delay = read("delay", "0").decode().strip()
        if delay == "hang":
            threading.Event().wait()
        time.sleep(float(delay or 0))
        body = read("body")
        self.send_response(int(read("status", "200").decode().strip() or 200))
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(os.path.join(FOLDER, "port.tmp"), "w") as f:
    f.write(str(server.server_address[1]))
os.rename(os.path.join(FOLDER, "port.tmp"), os.path.join(FOLDER, "port"))
server.serve_forever()
