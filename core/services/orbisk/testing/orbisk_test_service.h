#pragma once
// The tests' streaming service: a Python HTTPS server on 127.0.0.1, with a certificate made for
// "api.orbisk.test", and a client of the studio's own that trusts that certificate alone and sends
// the host name to this machine. Stopped when the test ends.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "json/text_reader.h"
#include "json/value.h"
#include "json/write.h"
#include "services/orbisk/https_service_client.h"
#include "testing/python_stand_in.h"

namespace tandra::orbisk::testing {

inline constexpr const char* service_host = "api.orbisk.test";
inline constexpr std::chrono::seconds long_bound{30};

// The server itself (Python's own HTTPS server). It answers what routes.json (in its folder)
// lists: {"METHOD /path?query": [[status, "body"], ...]}, one answer per request, in order, the
// last one kept for every later request. A body that starts with "sse:" is an event stream: the
// rest is sent in pieces cut at "|", a short pause between them, and the stream then ends (or,
// when the last piece is "hold", stays open with a comment line every 0.2 s until the client goes;
// "quiet": stays open sending nothing). Unlisted requests get 404
// {"message": "no route"}. Every request is noted in requests.log as one JSON line: method,
// path, authorization, accept, content type, the trusted-device header and body.
inline constexpr const char* service_script = R"PY(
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

class OrbiskTestService {
  public:
    OrbiskTestService()
        : server_(tandra::testing::ScriptText{service_script},
                  tandra::testing::fresh_test_folder("tandra-orbisk"), service_host) {}

    // "https://api.orbisk.test:<port>/api"
    std::string api_base() const {
        return std::string("https://") + service_host + ":" + std::to_string(server_.port()) + "/api";
    }
    std::string trust_file() const { return server_.cert(); }
    std::string resolve_entry() const { return server_.resolve_entry(service_host); }
    // Client options that reach this service; `session` as given.
    HttpsServiceOptions options(std::function<std::optional<Session>()> session) const {
        HttpsServiceOptions made;
        made.api_base = api_base();
        made.session = std::move(session);
        made.trust_file = trust_file();
        made.resolve = {resolve_entry()};
        return made;
    }

    // Replaces the routes: a JSON object text {"METHOD /api/path": [[status, "body"], ...]}.
    void set_routes_text(const std::string& routes) const {
        server_.put("routes.json", routes);
    }
    // Routes from (request line, answers) pairs, each answer a status and a body text.
    void set_routes(
        const std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>>& routes)
        const {
        json::Object object;
        for (const auto& [line, answers] : routes) {
            json::Array listed;
            for (const auto& [status, body] : answers) {
                listed.emplace_back(json::Array{json::Value(status), json::Value(body)});
            }
            object.insert_or_assign(line, json::Value(std::move(listed)));
        }
        set_routes_text(json::to_compact_text(json::Value(std::move(object))));
    }
    // The requests so far, each a JSON object (see the script), oldest first.
    std::vector<json::Value> requests() const {
        std::vector<json::Value> seen;
        for (const std::string& line : server_.lines("requests.log")) {
            if (auto value = json::parse_json_value(line)) {
                seen.push_back(std::move(*value));
            }
        }
        return seen;
    }
    // "METHOD path" of each request so far.
    std::vector<std::string> request_lines() const {
        std::vector<std::string> lines;
        for (const json::Value& request : requests()) {
            lines.push_back(*request.find("method")->if_string() + " " +
                            *request.find("path")->if_string());
        }
        return lines;
    }

  private:
    tandra::testing::PythonStandIn server_;
};

// A session for the tests; its tokens are long and plain so a test can look for them.
inline Session test_session(std::string access = "access-token-0123456789abcdef") {
    Session session;
    session.access_token = std::move(access);
    session.refresh_token = "refresh-token-0123456789abcdef";
    session.username = "Tess Tester";
    session.expires_at = 4102444800;
    return session;
}

}  // namespace tandra::orbisk::testing
