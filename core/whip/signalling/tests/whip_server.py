"""A WHIP server stand-in for the signalling tests, on 127.0.0.1.

  python3 whip_server.py FOLDER [CERT KEY]

Listens on two plain HTTP ports ("a" and "b", two origins) and, given a certificate and key, one
HTTPS port ("tls"); writes "a b tls" (0 for none) to FOLDER/ports once listening, and one line
per request to FOLDER/requests: "{port} {method} {path} auth={Authorization or -}
type={Content-Type or -} agent={User-Agent or -} length={body length}".

The path decides the answer:
  /ok          201, Location /res/42, an SDP answer     /plain-ok   200, SDP, no Location
  /not-sdp     200 "hello"                              /long       201, 70 KiB answer with v=0
  /go?to=X     307 to X (X as given)                    /go8?to=X   308 to X
  /bare307     307 without a Location                   /loop       307 to /loop
  /found       302 to /ok                               /bad-location  201, Location with 0xff
  /status/N    status N with the body "  refused: N  " (N=500: 300 characters, padded)
  /stall       reads the request and never answers
  /stall-body  201 with the headers and part of the body, then nothing more
  DELETE /res/flaky-N   500 for the first N requests of that path, then 200
  DELETE /res/N         status N (200, 404, 410, 500, ...)
"""
import http.server, os, ssl, sys, threading, time
from urllib.parse import urlparse, parse_qs

folder = sys.argv[1]
lock = threading.Lock()
counts = {}
ANSWER = "v=0\r\no=- 1 1 IN IP4 127.0.0.1\r\ns=-\r\nt=0 0\r\n"


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def record(self, body_length):
        h = self.headers
        line = "{} {} {} auth={} type={} agent={} length={}\n".format(
            self.server.server_address[1], self.command, self.path,
            h.get("Authorization", "-"), h.get("Content-Type", "-"),
            h.get("User-Agent", "-"), body_length)
        with lock:
            with open(os.path.join(folder, "requests"), "a") as out:
                out.write(line)

    def answer(self, status, body=b"", headers=()):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        self.record(length)
        url = urlparse(self.path)
        path, query = url.path, parse_qs(url.query)
        sdp = [("Content-Type", "application/sdp")]
        if path == "/ok":
            self.answer(201, ANSWER, sdp + [("Location", "/res/42")])
        elif path == "/plain-ok":
            self.answer(200, ANSWER, sdp)
        elif path == "/not-sdp":
            self.answer(200, "hello", sdp)
        elif path == "/long":
            self.answer(201, ANSWER + "a=x:" + "y" * (70 * 1024) + "\r\n",
                        sdp + [("Location", "/res/42")])
        elif path in ("/go", "/go8"):
            self.answer(307 if path == "/go" else 308, "", [("Location", query["to"][0])])
        elif path == "/bare307":
            self.answer(307)
        elif path == "/loop":
            self.answer(307, "", [("Location", "/loop")])
        elif path == "/found":
            self.answer(302, "", [("Location", "/ok")])
        elif path == "/bad-location":
            self.send_response(201)
            self.send_header("Content-Type", "application/sdp")
            self._headers_buffer.append(b"Location: /res/\xff\r\n")
            self.send_header("Content-Length", str(len(ANSWER)))
            self.end_headers()
            self.wfile.write(ANSWER.encode())
        elif path.startswith("/status/"):
            status = int(path[len("/status/"):])
            body = ("  refused: {}  ".format(status) if status != 500
                    else "x" * 250 + " " * 50)
            self.answer(status, body)
        elif path == "/stall":
            time.sleep(3600)
        elif path == "/stall-body":
            self.send_response(201)
            self.send_header("Content-Type", "application/sdp")
            self.send_header("Content-Length", "1000")
            self.end_headers()
            self.wfile.write(ANSWER.encode())
            self.wfile.flush()
            time.sleep(3600)
        else:
            self.answer(500, "no such test path")

    def do_DELETE(self):
        self.record(0)
        path = urlparse(self.path).path
        with lock:
            counts[path] = counts.get(path, 0) + 1
            seen = counts[path]
        name = path[len("/res/"):]
        if name.startswith("flaky-"):
            self.answer(500 if seen <= int(name[len("flaky-"):]) else 200)
        elif name.isdigit() and len(name) == 3:
            self.answer(int(name))
        else:
            self.answer(200)


def serve(context=None):
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server.server_address[1]


a = serve()
b = serve()
tls = 0
if len(sys.argv) > 3:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(sys.argv[2], sys.argv[3])
    tls = serve(context)
with open(os.path.join(folder, "ports.tmp"), "w") as out:
    out.write("{} {} {}\n".format(a, b, tls))
os.rename(os.path.join(folder, "ports.tmp"), os.path.join(folder, "ports"))
while True:
    time.sleep(3600)
