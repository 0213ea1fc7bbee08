#pragma once
// A YouTube chat stream on this machine: Python's TLS socket server with a certificate made for
// "api.example.com" that, for every connection, notes the request head and then writes the raw
// answer bytes listed in its folder's "script.json" ([[seconds to wait first, "bytes"], ...]),
// holds the connection open for the seconds of "hold.txt" (0 when absent) and closes it.

#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "chat/workers/api_call.h"
#include "testing/poll_until.h"

namespace tandra::chat::testing {

class ChatStreamStandIn {
  public:
    ChatStreamStandIn() {
        char pattern[] = "/tmp/tandra-chat-stream-XXXXXX";
        folder_ = mkdtemp(pattern);
        const std::string make_cert =
            "openssl req -x509 -newkey rsa:2048 -nodes -days 1 -subj /CN=api.example.com "
            "-addext subjectAltName=DNS:api.example.com -keyout '" +
            (folder_ / "key.pem").string() + "' -out '" + cert() + "' 2>/dev/null";
        if (std::system(make_cert.c_str()) != 0) {
            ADD_FAILURE() << "openssl could not make a certificate";
            return;
        }
        const std::string script = R"(
import json, os, socketserver, ssl, sys, time
root = sys.argv[1]
class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        head = b""
        while b"\r\n\r\n" not in head:
            got = self.request.recv(4096)
            if not got:
                return
            head += got
        with open(root + "/heads.log", "ab") as log:
            log.write(head.split(b"\r\n\r\n")[0] + b"\n--\n")
        with open(root + "/script.json") as f:
            steps = json.load(f, strict=False)
        try:
            for wait, text in steps:
                time.sleep(wait)
                self.request.sendall(text.encode("latin-1"))
            hold = 0
            if os.path.exists(root + "/hold.txt"):
                hold = float(open(root + "/hold.txt").read())
            time.sleep(hold)
        except OSError:
            pass
class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True
server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(root + "/cert.pem", root + "/key.pem")
server.socket = context.wrap_socket(server.socket, server_side=True)
with open(root + "/port.tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(root + "/port.tmp", root + "/port")
server.serve_forever()
)";
        std::ofstream(folder_ / "serve.py") << script;
        set_script("[]");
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
            ADD_FAILURE() << "the chat stream stand-in did not start (/usr/bin/python3 missing?)";
        }
    }
    ~ChatStreamStandIn() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
        std::filesystem::remove_all(folder_);
    }
    ChatStreamStandIn(const ChatStreamStandIn&) = delete;
    ChatStreamStandIn& operator=(const ChatStreamStandIn&) = delete;

    std::string cert() const { return (folder_ / "cert.pem").string(); }
    std::string origin() const { return "https://api.example.com:" + std::to_string(port_); }
    ApiRoad road() const { return {{"api.example.com:" + std::to_string(port_) + ":127.0.0.1"}, cert()}; }
    void set_script(const std::string& steps) const {
        std::ofstream(folder_ / "script.tmp") << steps;
        std::filesystem::rename(folder_ / "script.tmp", folder_ / "script.json");
    }
    void set_hold(double seconds) const { std::ofstream(folder_ / "hold.txt") << seconds; }
    std::string heads() const {
        std::ifstream log(folder_ / "heads.log");
        std::stringstream text;
        text << log.rdbuf();
        return text.str();
    }

  private:
    std::filesystem::path folder_;
    pid_t pid_ = -1;
    uint16_t port_ = 0;
};

}  // namespace tandra::chat::testing
