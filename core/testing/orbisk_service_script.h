#pragma once
// The streaming service's stand-in script for tests: a Python HTTPS server on 127.0.0.1 that
// answers from a routes file and notes every request; the core's service tests and the program's
// run tests both start it.

namespace tandra::testing {

inline constexpr const char* orbisk_service_host = "api.orbisk.test";

// The server itself (Python's own HTTPS server). It answers what routes.json (in its folder)
// lists: {"METHOD /path?query": [[status, "body"], ...]}, one answer per request, in order, the
// last one kept for every later request. A body that starts with "sse:" is an event stream: the
// rest is sent in pieces cut at "|", a short pause between them, and the stream then ends (or,
// when the last piece is "hold", stays open with a comment line every 0.2 s until the client goes;
// "quiet": stays open sending nothing). Unlisted requests get 404
// {"message": "no route"}. Every request is noted in requests.log as one JSON line: method,
// path, authorization, accept, content type, the trusted-device header and body.
inline constexpr const char* orbisk_service_script = R"PY(
import http.server, json, os, socketserver, ssl, sys, threading, time

root = sys.argv[1]
lock = threading.Lock()
served = {}


def answer_for(key):
    with lock:
        routes = {}
        if os.path.exists(root + "/routes.json"):
            with open(root + "/routes.json") as f:
                routes = json.load(f)
        listed = routes.get(key)
        if not listed:
            return None
        n = served.get(key, 0)
        served[key] = n + 1
        return listed[min(n, len(listed) - 1)]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length).decode(errors="replace") if length else None
        with lock:
            with open(root + "/requests.log", "a") as log:
                log.write(json.dumps({
                    "method": self.command, "path": self.path,
                    "authorization": self.headers.get("Authorization"),
                    "accept": self.headers.get("Accept"),
                    "content_type": self.headers.get("Content-Type"),
                    "trusted_device": self.headers.get("x-trusted-device"),
                    "body": body}) + "\n")
        found = answer_for(self.command + " " + self.path)
        status, text = found if found else (404, '{"message": "no route"}')
        if text.startswith("sse:"):
            pieces = text[4:].split("|")
            hold = pieces and pieces[-1] == "hold"
            quiet = pieces and pieces[-1] == "quiet"
            if hold or quiet:
                pieces = pieces[:-1]
            self.send_response(status)
            self.send_header("Content-Type", "text/event-stream")
            self.send_header("Connection", "close")
            self.end_headers()
            self.close_connection = True
            try:
                for piece in pieces:
                    self.wfile.write(piece.encode())
                    self.wfile.flush()
                    time.sleep(0.05)
                while hold:
                    self.wfile.write(b": still here\n\n")
                    self.wfile.flush()
                    time.sleep(0.2)
                while quiet:
                    time.sleep(0.2)
                    self.wfile.write(b"")
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError, OSError):
                pass
            return
        data = text.encode()
        self.send_response(status)
        if status != 204:
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        if status != 204:
            self.wfile.write(data)

    do_GET = do_POST = do_PUT = do_PATCH = do_DELETE = handle_any


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(root + "/cert.pem", root + "/key.pem")
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(root + "/port.tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(root + "/port.tmp", root + "/port")
server.serve_forever()
)PY";

}  // namespace tandra::testing
