#include "control/files/certificate.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <thread>

#include "files_fixture.h"

namespace tandra::control {
namespace {

using RemoteCertificateFiles = FilesTest;

// A command's standard output and error, and its exit status.
struct Ran {
    std::string output;
    int status = -1;
};

Ran run(const std::string& command) {
    Ran ran;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr) {
        ADD_FAILURE() << "can't run " << command;
        return ran;
    }
    char buffer[4096];
    for (size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
        ran.output.append(buffer, got);
    }
    ran.status = ::pclose(pipe);
    return ran;
}

// A loopback TLS listener with the configuration; each connection gets a handshake and is
// closed.
class TlsListener {
  public:
    explicit TlsListener(TlsServerConfig config) : config_(std::move(config)) {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(::listen(fd_, 4), 0);
        socklen_t size = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { serve(); });
    }
    ~TlsListener() {
        stop_ = true;
        thread_.join();
        ::close(fd_);
    }
    uint16_t port() const { return port_; }

  private:
    void serve() {
        while (!stop_) {
            pollfd waiting{fd_, POLLIN, 0};
            if (::poll(&waiting, 1, 50) != 1) {
                continue;
            }
            const int client = ::accept(fd_, nullptr, nullptr);
            if (client < 0) {
                continue;
            }
            SSL* ssl = SSL_new(config_.get());
            SSL_set_fd(ssl, client);
            if (SSL_accept(ssl) == 1) {
                SSL_shutdown(ssl);
            }
            SSL_free(ssl);
            ::close(client);
        }
    }

    TlsServerConfig config_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST_F(RemoteCertificateFiles, MadeOnceWithItsDatesAndNameAndKeptWithItsKey) {
    const auto made = make_remote_certificate(folder_);
    ASSERT_TRUE(made) << made.error();
    const std::filesystem::path certificate = folder_ / "remote-control-cert.der";
    const std::filesystem::path key = folder_ / "remote-control-key.der";
    EXPECT_EQ(mode_of(certificate), 0600u);
    EXPECT_EQ(mode_of(key), 0600u);

    const Ran shown = run("openssl x509 -inform DER -noout -startdate -enddate -subject "
                          "-ext subjectAltName -in '" + certificate.string() + "'");
    EXPECT_EQ(shown.status, 0) << shown.output;
    EXPECT_NE(shown.output.find("notBefore=Jan  1 00:00:00 1975 GMT"), std::string::npos)
        << shown.output;
    EXPECT_NE(shown.output.find("notAfter=Jan  1 00:00:00 4096 GMT"), std::string::npos);
    EXPECT_NE(shown.output.find("DNS:tandra-studio.local"), std::string::npos);
    const Ran algorithm = run("openssl x509 -inform DER -noout -text -in '" +
                              certificate.string() + "'");
    EXPECT_NE(algorithm.output.find("ecdsa-with-SHA256"), std::string::npos);
    EXPECT_NE(algorithm.output.find("prime256v1"), std::string::npos);

    const Ran sum = run("sha256sum '" + certificate.string() + "'");
    EXPECT_EQ(sum.output.substr(0, 64), certificate_fingerprint(made->certificate));

    const auto again = make_remote_certificate(folder_);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->certificate, made->certificate);
    EXPECT_EQ(again->key, made->key);
}

TEST_F(RemoteCertificateFiles, AMissingEmptyOrMismatchedFileMakesANewPair) {
    const auto first = make_remote_certificate(folder_);
    ASSERT_TRUE(first);
    const std::filesystem::path key = folder_ / "remote-control-key.der";

    // Another pair's key beside this certificate: replaced by one new pair.
    const auto other = new_remote_certificate();
    ASSERT_TRUE(other);
    put_file(key, std::string(other->key.begin(), other->key.end()));
    const auto replaced = make_remote_certificate(folder_);
    ASSERT_TRUE(replaced);
    EXPECT_NE(replaced->certificate, first->certificate);
    EXPECT_TRUE(tls_server_config(*replaced));
    EXPECT_EQ(make_remote_certificate(folder_)->certificate, replaced->certificate);

    put_file(key, "");
    const auto after_empty = make_remote_certificate(folder_);
    ASSERT_TRUE(after_empty);
    EXPECT_NE(after_empty->certificate, replaced->certificate);
    EXPECT_FALSE(after_empty->key.empty());

    std::filesystem::remove(key);
    const auto after_missing = make_remote_certificate(folder_);
    ASSERT_TRUE(after_missing);
    EXPECT_EQ(file_text(key), std::string(after_missing->key.begin(), after_missing->key.end()));
}

TEST_F(RemoteCertificateFiles, TheListenerSpeaksTls12And13Only) {
    const auto identity = make_remote_certificate(folder_);
    ASSERT_TRUE(identity);
    const auto mismatched = tls_server_config({identity->certificate, new_remote_certificate()->key});
    EXPECT_FALSE(mismatched);

    const auto config = tls_server_config(*identity);
    ASSERT_TRUE(config) << config.error();
    TlsListener listener(*config);
    // The system's own settings of the client would refuse TLS 1.1 before it is sent.
    const std::string client = "OPENSSL_CONF=/dev/null openssl s_client -connect 127.0.0.1:" +
                               std::to_string(listener.port()) + " </dev/null ";
    const Ran old = run(client + "-tls1_1 -cipher 'DEFAULT:@SECLEVEL=0'");
    EXPECT_NE(old.status, 0) << old.output;
    EXPECT_NE(old.output.find("protocol version"), std::string::npos) << old.output;
    for (const std::string version : {"1_2", "1_3"}) {
        const Ran ran = run(client + "-tls" + version);
        EXPECT_EQ(ran.status, 0) << ran.output;
        EXPECT_NE(ran.output.find("New, TLSv1." + version.substr(2) + ","), std::string::npos)
            << ran.output;
    }
}

}  // namespace
}  // namespace tandra::control
