"""The downloads' stand-in for the update tests: an HTTP server on 127.0.0.1 serving a folder.

Usage: update_stand_in.py FOLDER. The port it listens on is written to FOLDER/port once it is
listening. Files under FOLDER/files are served, with "Range: bytes=N-" answered 206 (416 past
the end). FOLDER/rules.json, read at every request, maps a path to how it is answered:
  {"status": N}        status N with an empty body
  {"redirect": A}      302 to the address A
  {"ignore_range": 1}  the whole file with 200 whatever the Range
  {"cuts": [n, ...]}   each request takes the first number: it announces the whole length, sends
                       n bytes and closes the connection; once the list is empty the file is sent
  {"length": n}        announces and sends only the first n bytes (a whole answer, short)
  {"holds": [n, ...]}  sends the body up to the first n bytes, then on to the next once
                       FOLDER/release-1 exists, and so on; the rest after the last release
Every request is appended to FOLDER/requests as one JSON line: path, range, authorization.
"""

import http.server
import json
import os
import sys
import time

folder = sys.argv[1]


def rules():
    try:
        with open(os.path.join(folder, "rules.json")) as source:
            return json.load(source)
    except (OSError, ValueError):
        return {}


def save_rules(all_rules):
    part = os.path.join(folder, "rules.json.part")
    with open(part, "w") as out:
        json.dump(all_rules, out)
    os.rename(part, os.path.join(folder, "rules.json"))


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?")[0]
        with open(os.path.join(folder, "requests"), "a") as log:
            log.write(json.dumps({"path": path,
                                  "range": self.headers.get("Range"),
                                  "authorization": self.headers.get("Authorization")}) + "\n")
        all_rules = rules()
        rule = all_rules.get(path, {})
        if "redirect" in rule:
            self.send_response(302)
            self.send_header("Location", rule["redirect"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "status" in rule:
            self.send_response(rule["status"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        target = os.path.join(folder, "files", path.lstrip("/"))
        try:
            with open(target, "rb") as source:
                data = source.read()
        except OSError:
            self.send_response(404)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        start = 0
        asked = self.headers.get("Range")
        if asked and asked.startswith("bytes=") and not rule.get("ignore_range"):
            start = int(asked[len("bytes="):].split("-")[0])
            if start >= len(data):
                self.send_response(416)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))
        else:
            self.send_response(200)
        body = data[start:]
        if "length" in rule:
            body = body[:rule["length"]]
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        cuts = rule.get("cuts", [])
        if cuts:
            count = cuts.pop(0)
            save_rules(all_rules)
            self.wfile.write(body[:count])
            self.wfile.flush()
            self.close_connection = True
            return
        sent = 0
        for number, hold in enumerate(rule.get("holds", []), start=1):
            self.wfile.write(body[sent:hold])
            self.wfile.flush()
            sent = hold
            release = os.path.join(folder, "release-%d" % number)
            until = time.time() + 120
            while not os.path.exists(release) and time.time() < until:
                time.sleep(0.02)
        self.wfile.write(body[sent:])


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(os.path.join(folder, "port.part"), "w") as out:
    out.write(str(server.server_address[1]))
os.rename(os.path.join(folder, "port.part"), os.path.join(folder, "port"))
server.serve_forever()
