// ngtcp2's HTTP/3 example server (Debian's ngtcp2-server) as the tests' independent peer, with
// a certificate from a test authority that openssl makes.
#pragma once

#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace quillet::transport::ngtcp2::testing {

namespace fs = std::filesystem;
inline constexpr const char* kServer = "/usr/sbin/gtlsserver";

inline int free_udp_port() {
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    close(fd);
    return ntohs(a.sin_port);
}

// A test authority and a certificate it signed for 127.0.0.1, made with openssl.
class TestCertificates {
public:
    TestCertificates() {
        dir_ = fs::temp_directory_path() / ("quillet-quic-" + std::to_string(getpid()));
        fs::create_directories(dir_);
        const std::string d = dir_.string();
        std::ofstream(d + "/leaf.ext") << "subjectAltName=IP:127.0.0.1\n"
                                          "extendedKeyUsage=serverAuth\n";
        const std::string script =
            "cd " + d + " && "
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
            "-keyout ca.key -out ca.pem -days 2 -subj /CN=quillet-test-ca >/dev/null 2>&1 && "
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout "
            "server.key -out server.csr -subj /CN=127.0.0.1 >/dev/null 2>&1 && "
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out "
            "server.pem -days 2 -extfile leaf.ext >/dev/null 2>&1";
        ok_ = std::system(script.c_str()) == 0;
    }
    ~TestCertificates() {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    bool ok() const { return ok_; }
    std::string file(const char* name) const { return (dir_ / name).string(); }
    std::string dir() const { return dir_.string(); }

private:
    fs::path dir_;
    bool ok_ = false;
};

class TestServer {
public:
    TestServer(const TestCertificates& certs, int port) {
        pid_ = fork();
        if (pid_ == 0) {
            const std::string p = std::to_string(port);
            const std::string key = certs.file("server.key");
            const std::string pem = certs.file("server.pem");
            const std::string root = "--htdocs=" + certs.dir();
            execl(kServer, kServer, "-q", root.c_str(), "127.0.0.1", p.c_str(), key.c_str(),
                  pem.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~TestServer() {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
        }
    }

private:
    pid_t pid_ = -1;
};

}  // namespace quillet::transport::ngtcp2::testing
