#pragma once
// An https server on this machine, started by a test with Python's own server and a certificate
// made for "cdn.example.com": it answers the paths listed in its folder's "routes.json"
// ({"path": [status, "body"]}) as listed, serves the files of its folder's "www" for the others,
// and notes every request's path (as sent, still percent-encoded) and User-Agent.

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "testing/python_stand_in.h"

namespace tandra::chat::testing {

inline constexpr const char* stand_in_host = "cdn.example.com";

inline constexpr const char* https_stand_in_script = R"(
import http.server, json, ssl, sys, os
root, www = sys.argv[1], sys.argv[2]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=www, **kwargs)
    def log_message(self, *args):
        pass
    def do_GET(self):
        with open(root + "/requests.log", "a") as log:
            log.write(self.path + "\t" + self.headers.get("User-Agent", "") + "\n")
        routes = {}
        if os.path.exists(root + "/routes.json"):
            with open(root + "/routes.json") as f:
                routes = json.load(f, strict=False)
        if self.path in routes:
            status, body = routes[self.path]
            data = body.encode()
            self.send_response(status)
            self.send_header("Content-Type", "application/json")
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
            return
        super().do_GET()
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(root + "/cert.pem", root + "/key.pem")
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(root + "/port.tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(root + "/port.tmp", root + "/port")
server.serve_forever()
)";

// `folder`'s "www" is served; the server's own files live in its "stand-in" folder.
class HttpsStandIn {
  public:
    explicit HttpsStandIn(const std::filesystem::path& folder)
        : www_(make_www(folder)),
          server_(tandra::testing::ScriptText{https_stand_in_script}, folder / "stand-in",
                  stand_in_host, {www_.string()}) {}

    std::string cert() const { return server_.cert(); }
    uint16_t port() const { return server_.port(); }
    // "https://cdn.example.com:<port>"
    std::string origin() const {
        return std::string("https://") + stand_in_host + ":" + std::to_string(port());
    }
    // The name answer that sends the stand-in's host name to this machine.
    std::string resolve_entry() const { return server_.resolve_entry(stand_in_host); }

    // Replaces the listed answers; `routes` is the JSON object described above.
    void set_routes(const std::string& routes) const { server_.put("routes.json", routes); }
    // The requests so far, as (path, User-Agent), oldest first; forgotten by `forget_requests`.
    std::vector<std::pair<std::string, std::string>> requests() const {
        std::vector<std::pair<std::string, std::string>> seen;
        for (const std::string& line : server_.lines("requests.log")) {
            const size_t tab = line.find('\t');
            seen.emplace_back(line.substr(0, tab),
                              tab == std::string::npos ? "" : line.substr(tab + 1));
        }
        return seen;
    }
    void forget_requests() const { std::filesystem::remove(server_.folder() / "requests.log"); }

  private:
    static std::filesystem::path make_www(const std::filesystem::path& folder) {
        std::filesystem::create_directories(folder / "www");
        return folder / "www";
    }

    std::filesystem::path www_;
    tandra::testing::PythonStandIn server_;
};

}  // namespace tandra::chat::testing
