#pragma once
// A YouTube chat stream on this machine: Python's TLS socket server with a certificate made for
// "api.example.com" that, for every connection, notes the request head and then writes the raw
// answer bytes listed in its folder's "script.json" ([[seconds to wait first, "bytes"], ...]),
// holds the connection open for the seconds of "hold.txt" (0 when absent) and closes it.

#include <string>

#include "chat/workers/api_call.h"
#include "testing/python_stand_in.h"

namespace tandra::chat::testing {

inline constexpr const char* chat_stream_stand_in_script = R"(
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

class ChatStreamStandIn {
  public:
    ChatStreamStandIn()
        : server_(tandra::testing::ScriptText{chat_stream_stand_in_script},
                  tandra::testing::fresh_test_folder("tandra-chat-stream"), "api.example.com") {
        set_script("[]");
    }

    std::string cert() const { return server_.cert(); }
    std::string origin() const { return "https://api.example.com:" + std::to_string(server_.port()); }
    ApiRoad road() const { return {{server_.resolve_entry("api.example.com")}, cert()}; }
    void set_script(const std::string& steps) const { server_.put("script.json", steps); }
    void set_hold(double seconds) const { server_.put("hold.txt", std::to_string(seconds)); }
    std::string heads() const { return server_.text("heads.log"); }

  private:
    tandra::testing::PythonStandIn server_;
};

}  // namespace tandra::chat::testing
