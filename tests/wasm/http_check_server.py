#!/usr/bin/env python3
"""A loopback server for the wasm build's HTTP check: prints its port, then
serves until its standard input closes.
  /text      200 "hello"
  /echo      the POST body, a bar and its content type
  /missing   404 with a body (which the client must not keep)
  /slow      "late" after two seconds
  /big       five megabytes, over the client's cap
"""
import http.server
import sys
import threading
import time


class Handler(http.server.BaseHTTPRequestHandler):
    def reply(self, status, body):
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        try:
            self.wfile.write(body)
        except OSError:
            pass  # the client gave up

    def do_GET(self):
        if self.path == "/text":
            self.reply(200, b"hello")
        elif self.path == "/slow":
            time.sleep(2)
            self.reply(200, b"late")
        elif self.path == "/big":
            self.reply(200, b"x" * (5 * 1024 * 1024))
        else:
            self.reply(404, b"no such page")

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        self.reply(200, body + b"|" + self.headers.get("Content-Type", "").encode())

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
threading.Thread(target=server.serve_forever, daemon=True).start()
print(server.server_address[1], flush=True)
sys.stdin.read()
server.shutdown()
