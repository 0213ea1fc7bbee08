#pragma once
// An https server on this machine, started by a test with Python's own server and a certificate
// made for "cdn.example.com": it answers the paths listed in its folder's "routes.json"
// ({"path": [status, "body"]}) as listed, serves the files of its folder's "www" for the others,
// and notes every request's path (as sent, still percent-encoded) and User-Agent.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testing/poll_until.h"

namespace tandra::chat::testing {

inline constexpr const char* stand_in_host = "cdn.example.com";

class HttpsStandIn {
  public:
    explicit HttpsStandIn(const std::filesystem::path& folder) : folder_(folder) {
        std::filesystem::create_directories(folder / "www");
        const std::string make_cert =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=cdn.example.com "
            "-addext subjectAltName=DNS:cdn.example.com -keyout '" +
            (folder / "key.pem").string() + "' -out '" + cert() + "' 2>/dev/null";
        if (std::system(make_cert.c_str()) != 0) {
            ADD_FAILURE() << "openssl could not make a certificate";
            return;
        }
        const std::string script = R"(
import http.server, json, ssl, sys, os
root = sys.argv[1]
class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=root + "/www", **kwargs)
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
        std::ofstream(folder / "serve.py") << script;
        pid_ = fork();
        if (pid_ == 0) {
            const std::string dir = folder.string();
            const std::string py = (folder / "serve.py").string();
            freopen("/dev/null", "w", stderr);
            execl("/usr/bin/python3", "python3", py.c_str(), dir.c_str(), nullptr);
            _exit(127);
        }
        poll_until([&] { return std::filesystem::exists(folder / "port"); });
        std::ifstream(folder / "port") >> port_;
        if (port_ == 0) {
            ADD_FAILURE() << "the https server did not start (python3 missing?)";
        }
    }
    ~HttpsStandIn() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }
    HttpsStandIn(const HttpsStandIn&) = delete;
    HttpsStandIn& operator=(const HttpsStandIn&) = delete;

    std::string cert() const { return (folder_ / "cert.pem").string(); }
    uint16_t port() const { return port_; }
    // "https://cdn.example.com:<port>"
    std::string origin() const {
        return std::string("https://") + stand_in_host + ":" + std::to_string(port_);
    }
    // The name answer that sends the stand-in's host name to this machine.
    std::string resolve_entry() const {
        return std::string(stand_in_host) + ":" + std::to_string(port_) + ":127.0.0.1";
    }

    // Replaces the listed answers; `routes` is the JSON object described above.
    void set_routes(const std::string& routes) const {
        std::ofstream(folder_ / "routes.tmp") << routes;
        std::filesystem::rename(folder_ / "routes.tmp", folder_ / "routes.json");
    }
    // The requests so far, as (path, User-Agent), oldest first; forgotten by `forget_requests`.
    std::vector<std::pair<std::string, std::string>> requests() const {
        std::vector<std::pair<std::string, std::string>> seen;
        std::ifstream log(folder_ / "requests.log");
        for (std::string line; std::getline(log, line);) {
            const size_t tab = line.find('\t');
            seen.emplace_back(line.substr(0, tab),
                              tab == std::string::npos ? "" : line.substr(tab + 1));
        }
        return seen;
    }
    void forget_requests() const { std::filesystem::remove(folder_ / "requests.log"); }

  private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

}  // namespace tandra::chat::testing
