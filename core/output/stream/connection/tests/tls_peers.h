#pragma once
// A test's own certificate authority with a server certificate for 127.0.0.1 ("right") and one
// for another name ("wrong"), and a TLS server in front of a local port speaking with one of them.

#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <fmt/format.h>

#include "test_peers.h"

namespace tandra::output::stream::test {

// A TLS server in front of nginx, speaking with a certificate the test's own authority signed.
inline constexpr std::string_view proxy_script = R"(import socket, ssl, sys, threading
cert, key, listen_port, target_port = sys.argv[1], sys.argv[2], int(sys.argv[3]), int(sys.argv[4])
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server = socket.socket()
server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
server.bind(("127.0.0.1", listen_port))
server.listen(8)
def pipe(a, b):
    try:
        while True:
            data = a.recv(65536)
            if not data:
                break
            b.sendall(data)
    except OSError:
        pass
    for s in (a, b):
        try:
            s.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
def serve(raw):
    try:
        tls = context.wrap_socket(raw, server_side=True)
    except (OSError, ssl.SSLError):
        raw.close()
        return
    back = socket.create_connection(("127.0.0.1", target_port))
    threading.Thread(target=pipe, args=(tls, back), daemon=True).start()
    pipe(back, tls)
while True:
    raw, _ = server.accept()
    threading.Thread(target=serve, args=(raw,), daemon=True).start()
)";

inline int run(const std::string& command) {
    return std::system(command.c_str());
}

struct TestAuthority {
    TempFolder folder;
    std::filesystem::path ca() const { return folder.path / "ca.pem"; }
    std::filesystem::path cert(const std::string& name) const {
        return folder.path / (name + ".pem");
    }
    std::filesystem::path key(const std::string& name) const {
        return folder.path / (name + ".key");
    }
    void make() {
        ASSERT_EQ(::access("/usr/bin/openssl", X_OK), 0) << "openssl is missing";
        const std::string d = folder.path.string();
        ASSERT_EQ(run(fmt::format("cd '{}' && openssl req -x509 -newkey rsa:2048 -nodes -keyout "
                                  "ca.key -out ca.pem -days 2 -subj '/CN=Push Test CA' "
                                  ">/dev/null 2>&1",
                                  d)),
                  0);
        make_server("right", "subjectAltName=IP:127.0.0.1");
        make_server("wrong", "subjectAltName=DNS:wrong.example");
    }
    void make_server(const std::string& name, const std::string& san) {
        const std::string d = folder.path.string();
        std::ofstream(folder.path / (name + ".ext")) << san << "\n";
        ASSERT_EQ(run(fmt::format("cd '{0}' && openssl req -newkey rsa:2048 -nodes -keyout {1}.key "
                                  "-out {1}.csr -subj '/CN={1}' >/dev/null 2>&1 && openssl x509 "
                                  "-req -in {1}.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out "
                                  "{1}.pem -days 2 -extfile {1}.ext >/dev/null 2>&1",
                                  d, name)),
                  0);
    }
};

struct TlsProxy {
    TempFolder folder;
    uint16_t port = 0;
    Child process;
    void start(const TestAuthority& authority, const std::string& name, uint16_t target) {
        ASSERT_EQ(::access("/usr/bin/python3", X_OK), 0) << "python3 is missing";
        std::ofstream(folder.path / "proxy.py") << proxy_script;
        port = free_tcp_port();
        process = spawn(
            {"/usr/bin/python3", (folder.path / "proxy.py").string(), authority.cert(name).string(),
             authority.key(name).string(), std::to_string(port), std::to_string(target)},
            std::nullopt, folder.path / "stderr.log");
        ASSERT_TRUE(wait_for_tcp(port)) << "the TLS proxy didn't listen";
    }
};

}  // namespace tandra::output::stream::test
