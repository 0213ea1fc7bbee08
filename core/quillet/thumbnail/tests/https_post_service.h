#pragma once
// A streaming service on this machine for the thumbnail tests: Python's own HTTPS server with a
// certificate made for "orbisk.test", answering each POST of a path with the next answer listed
// for it in its folder's "routes.json" ({"path": [[status, "body"], ...]}, the last answer
// repeating), and noting every request's path, Content-Type, Authorization and body length.

#include <cstddef>
#include <string>
#include <vector>

#include "testing/python_stand_in.h"

namespace tandra::quillet::testing {

inline constexpr const char* service_host = "orbisk.test";

struct SeenRequest {
    std::string path;
    std::string content_type;
    std::string authorization;
    size_t body_bytes = 0;
};

inline constexpr const char* https_post_service_script = R"(
import http.server, json, ssl, sys, os
root = sys.argv[1]
served = {}
class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass
    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        with open(root + "/requests.log", "a") as log:
            log.write("\t".join([self.path, self.headers.get("Content-Type", ""),
                                 self.headers.get("Authorization", ""), str(len(body))]) + "\n")
        routes = {}
        if os.path.exists(root + "/routes.json"):
            with open(root + "/routes.json") as f:
                routes = json.load(f)
        answers = routes.get(self.path, [[404, ""]])
        n = served.get(self.path, 0)
        served[self.path] = n + 1
        status, text = answers[min(n, len(answers) - 1)]
        data = text.encode()
        self.send_response(status)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        self.wfile.write(data)
server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(root + "/cert.pem", root + "/key.pem")
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(root + "/port.tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(root + "/port.tmp", root + "/port")
server.serve_forever()
)";

class HttpsPostService {
  public:
    HttpsPostService()
        : server_(tandra::testing::ScriptText{https_post_service_script},
                  tandra::testing::fresh_test_folder("tandra-thumbnail"), service_host) {}

    std::string cert() const { return server_.cert(); }
    std::string api_base() const {
        return std::string("https://") + service_host + ":" + std::to_string(server_.port()) +
               "/api";
    }
    std::string resolve_entry() const { return server_.resolve_entry(service_host); }
    void set_routes(const std::string& routes) const { server_.put("routes.json", routes); }
    std::vector<SeenRequest> requests() const {
        std::vector<SeenRequest> seen;
        for (const std::string& line : server_.lines("requests.log")) {
            SeenRequest request;
            std::vector<std::string> parts;
            size_t start = 0;
            for (size_t tab = line.find('\t'); tab != std::string::npos;
                 start = tab + 1, tab = line.find('\t', start)) {
                parts.push_back(line.substr(start, tab - start));
            }
            parts.push_back(line.substr(start));
            if (parts.size() == 4) {
                seen.push_back({parts[0], parts[1], parts[2], std::stoul(parts[3])});
            }
        }
        return seen;
    }

  private:
    tandra::testing::PythonStandIn server_;
};

}  // namespace tandra::quillet::testing
