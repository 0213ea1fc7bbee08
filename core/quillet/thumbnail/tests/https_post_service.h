#pragma once
// A streaming service on this machine for the thumbnail tests: Python's own HTTPS server with a
// certificate made for "orbisk.test", answering each POST of a path with the next answer listed
// for it in its folder's "routes.json" ({"path": [[status, "body"], ...]}, the last answer
// repeating), and noting every request's path, Content-Type, Authorization and body length.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "testing/poll_until.h"

namespace tandra::quillet::testing {

inline constexpr const char* service_host = "orbisk.test";

struct SeenRequest {
    std::string path;
    std::string content_type;
    std::string authorization;
    size_t body_bytes = 0;
};

class HttpsPostService {
  public:
    HttpsPostService() {
        char pattern[] = "/tmp/tandra-thumbnail-XXXXXX";
        folder_ = mkdtemp(pattern);
        const std::string make_cert =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=orbisk.test "
            "-addext subjectAltName=DNS:orbisk.test -keyout '" +
            (folder_ / "key.pem").string() + "' -out '" + cert() + "' 2>/dev/null";
        if (std::system(make_cert.c_str()) != 0) {
            ADD_FAILURE() << "openssl could not make a certificate";
            return;
        }
        const std::string script = R"(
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
        std::ofstream(folder_ / "serve.py") << script;
        pid_ = fork();
        if (pid_ == 0) {
            const std::string dir = folder_.string();
            const std::string py = (folder_ / "serve.py").string();
            freopen("/dev/null", "w", stderr);
            execl("/usr/bin/python3", "python3", py.c_str(), dir.c_str(), nullptr);
            _exit(127);
        }
        poll_until([&] { return std::filesystem::exists(folder_ / "port"); });
        std::ifstream(folder_ / "port") >> port_;
        if (port_ == 0) {
            ADD_FAILURE() << "the https service did not start (python3 missing?)";
        }
    }
    ~HttpsPostService() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }
    HttpsPostService(const HttpsPostService&) = delete;
    HttpsPostService& operator=(const HttpsPostService&) = delete;

    std::string cert() const { return (folder_ / "cert.pem").string(); }
    std::string api_base() const {
        return std::string("https://") + service_host + ":" + std::to_string(port_) + "/api";
    }
    std::string resolve_entry() const {
        return std::string(service_host) + ":" + std::to_string(port_) + ":127.0.0.1";
    }
    void set_routes(const std::string& routes) const {
        std::ofstream(folder_ / "routes.tmp") << routes;
        std::filesystem::rename(folder_ / "routes.tmp", folder_ / "routes.json");
    }
    std::vector<SeenRequest> requests() const {
        std::vector<SeenRequest> seen;
        std::ifstream log(folder_ / "requests.log");
        for (std::string line; std::getline(log, line);) {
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
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

}  // namespace tandra::quillet::testing
