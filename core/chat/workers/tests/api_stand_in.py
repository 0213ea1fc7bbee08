# A platform's HTTPS API for the chat tests: Python's own https server on 127.0.0.1 with the
# certificate and key in the folder given as its one argument ("cert.pem", "key.pem"). The folder's
# "routes.json" (read on every request) lists the answers as {"METHOD /path?query": [status,
# "body", {"Header": "value"}, seconds to wait first]} (the last two may be left out; a path
# without a route answers 404 "{}"); every request is noted in "requests.log" as a JSON line of
# its method, path, body and headers (names in lower case). The port it listens on goes into
# "port" once it does.
import http.server, json, ssl, sys, os, time
root = sys.argv[1]
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def log_message(self, *args):
        pass
    def answer(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(length).decode("utf-8", "replace") if length else ""
        seen = {"method": self.command, "path": self.path, "body": body,
                "headers": {k.lower(): v for k, v in self.headers.items()}}
        with open(root + "/requests.log", "a") as log:
            log.write(json.dumps(seen) + "\n")
        routes = {}
        if os.path.exists(root + "/routes.json"):
            with open(root + "/routes.json") as f:
                routes = json.load(f, strict=False)
        route = routes.get(self.command + " " + self.path, [404, "{}"])
        status, text = route[0], route[1]
        headers = route[2] if len(route) > 2 else {}
        if len(route) > 3:
            time.sleep(route[3])
        data = text.encode()
        self.send_response(status)
        for name, value in headers.items():
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
    do_GET = do_POST = do_DELETE = do_PATCH = do_PUT = answer
server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(root + "/cert.pem", root + "/key.pem")
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(root + "/port.tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(root + "/port.tmp", root + "/port")
server.serve_forever()
