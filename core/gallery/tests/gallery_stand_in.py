"""The gallery's stand-in for the tests: an HTTP server on 127.0.0.1 serving the files of a folder.

Usage: gallery_stand_in.py FOLDER. The port it listens on is written to FOLDER/port once it is
listening. Besides the files under FOLDER/files it answers:
  /status/N          status N with an empty body
  /redirect?ADDRESS  302 to ADDRESS
  /unsized/N         N bytes of "u" without a Content-Length (the body ends at the close)
  /slow, /slow.tar.gz a Content-Length of 1000000, 10 bytes, then nothing for two minutes
Every request's path is appended to FOLDER/requests, one line each.
"""

import http.server
import os
import sys
import time
import urllib.parse

folder = sys.argv[1]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=os.path.join(folder, "files"), **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        with open(os.path.join(folder, "requests"), "a") as log:
            log.write(self.path + "\n")
        parts = urllib.parse.urlsplit(self.path)
        if parts.path.startswith("/status/"):
            self.send_response(int(parts.path[len("/status/"):]))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if parts.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", urllib.parse.unquote(parts.query))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if parts.path.startswith("/unsized/"):
            self.send_response(200)
            self.end_headers()
            self.wfile.write(b"u" * int(parts.path[len("/unsized/"):]))
            return
        if parts.path in ("/slow", "/slow.tar.gz"):
            self.send_response(200)
            self.send_header("Content-Length", "1000000")
            self.end_headers()
            self.wfile.write(b"s" * 10)
            self.wfile.flush()
            time.sleep(120)
            return
        super().do_GET()


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(folder, "port.part"), "w") as out:
    out.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.part"), os.path.join(folder, "port"))
server.serve_forever()
