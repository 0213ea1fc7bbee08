#pragma once
// A platform API on this machine for the chat workers' tests: Python's own https server with a
// certificate made for "api.example.com", answering every method. The answers are listed in its
// folder's "routes.json" as {"METHOD /path?query": [status, "body", {"Header": "value"}, seconds
// to wait first]} (the last two may be left out; a path without a route answers 404 "{}"), and
// every request is noted with its method, path, headers and body.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "chat/workers/api_call.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "testing/python_stand_in.h"

namespace tandra::chat::testing {

inline constexpr const char* api_stand_in_host = "api.example.com";

struct SeenRequest {
    std::string method;
    std::string path;
    json::Value headers;  // an object, names in lower case
    std::string body;
};

inline constexpr const char* api_stand_in_script = R"(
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
)";

class ApiStandIn {
  public:
    ApiStandIn()
        : server_(tandra::testing::ScriptText{api_stand_in_script},
                  tandra::testing::fresh_test_folder("tandra-api-stand-in"), api_stand_in_host) {}

    std::string cert() const { return server_.cert(); }
    uint16_t port() const { return server_.port(); }
    // "https://api.example.com:<port>"
    std::string origin() const {
        return std::string("https://") + api_stand_in_host + ":" + std::to_string(port());
    }
    ApiRoad road() const { return {{server_.resolve_entry(api_stand_in_host)}, cert()}; }

    // Replaces the answers; `routes` is the JSON object described above.
    void set_routes(const std::string& routes) const { server_.put("routes.json", routes); }
    std::vector<SeenRequest> requests() const {
        std::vector<SeenRequest> seen;
        for (const std::string& line : server_.lines("requests.log")) {
            auto value = json::parse_json_value(line);
            if (!value) {
                continue;
            }
            SeenRequest request;
            request.method = *value->find("method")->if_string();
            request.path = *value->find("path")->if_string();
            request.headers = *value->find("headers");
            request.body = *value->find("body")->if_string();
            seen.push_back(std::move(request));
        }
        return seen;
    }
    void forget_requests() const { std::filesystem::remove(server_.folder() / "requests.log"); }

  private:
    tandra::testing::PythonStandIn server_;
};

// The text of a noted header, empty when it was not sent.
inline std::string seen_header(const SeenRequest& request, const std::string& name) {
    const json::Value* value = request.headers.find(name);
    return value != nullptr && value->if_string() != nullptr ? *value->if_string() : "";
}

}  // namespace tandra::chat::testing
