#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "chat/tests/https_stand_in.h"
#include "chat/web_picture_fetch.h"

namespace tandra::chat {
namespace {

// A listener on this machine that counts the connections made to it and closes each at once.
class CountingListener {
  public:
    CountingListener() {
        fd_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        EXPECT_EQ(listen(fd_, 8), 0);
        socklen_t length = sizeof address;
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] {
            while (!stop_) {
                pollfd p{fd_, POLLIN, 0};
                if (poll(&p, 1, 20) == 1) {
                    const int client = accept(fd_, nullptr, nullptr);
                    if (client >= 0) {
                        ++accepted_;
                        close(client);
                    }
                }
            }
        });
    }
    ~CountingListener() {
        stop_ = true;
        thread_.join();
        close(fd_);
    }
    uint16_t port() const { return port_; }
    int accepted() const { return accepted_; }

  private:
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<int> accepted_{0};
    std::thread thread_;
};

TEST(WebPictureFetch, ANameThatResolvesToThisMachineIsNeverConnectedTo) {
    CountingListener listener;
    const std::string port = std::to_string(listener.port());
    WebPictureFetch fetch;
    fetch.max_ms = 3000;
    fetch.resolve = {"cdn.example.com:" + port + ":127.0.0.1"};
    const auto refused = fetch_web_picture("https://cdn.example.com:" + port + "/e.png", fetch);
    ASSERT_FALSE(refused.has_value());
    EXPECT_EQ(refused.error(), "pictures are fetched only from public addresses");
    EXPECT_EQ(listener.accepted(), 0);

    // The same fetch allowed to reach this machine does connect (and fails, as the listener
    // speaks no TLS): the refusal above was the address check's.
    fetch.allow = [](const HostAddress&) { return true; };
    const auto attempted = fetch_web_picture("https://cdn.example.com:" + port + "/e.png", fetch);
    ASSERT_FALSE(attempted.has_value());
    EXPECT_NE(attempted.error(), "pictures are fetched only from public addresses");
    EXPECT_GE(listener.accepted(), 1);
}

// The https server on this machine that serves the files of its folder's "www".
using HttpsServer = testing::HttpsStandIn;

TEST(WebPictureFetch, AnAllowedServerAnswersWithinTheBounds) {
    char pattern[] = "/tmp/tandra-https-XXXXXX";
    const std::filesystem::path folder = mkdtemp(pattern);
    std::filesystem::create_directory(folder / "www");
    std::ofstream(folder / "www" / "small.png") << "picture bytes";
    { std::ofstream(folder / "www" / "big.png") << "x"; }
    std::filesystem::resize_file(folder / "www" / "big.png", web_picture_max_bytes + 1);
    {
        HttpsServer server(folder);
        ASSERT_NE(server.port(), 0);
        const std::string base = "https://cdn.example.com:" + std::to_string(server.port()) + "/";
        WebPictureFetch fetch;
        fetch.allow = [](const HostAddress&) { return true; };
        fetch.resolve = {"cdn.example.com:" + std::to_string(server.port()) + ":127.0.0.1"};
        fetch.ca_file = server.cert();
        const auto small = fetch_web_picture(base + "small.png", fetch);
        ASSERT_TRUE(small.has_value()) << small.error();
        EXPECT_EQ(std::string(small->begin(), small->end()), "picture bytes");
        const auto big = fetch_web_picture(base + "big.png", fetch);
        ASSERT_FALSE(big.has_value());
        EXPECT_EQ(big.error(), picture_too_large);
        const auto missing = fetch_web_picture(base + "missing.png", fetch);
        ASSERT_FALSE(missing.has_value());
        EXPECT_EQ(missing.error(), "HTTP 404");
        // Without trusting the server's certificate the fetch fails.
        fetch.ca_file.clear();
        EXPECT_FALSE(fetch_web_picture(base + "small.png", fetch).has_value());
    }
    std::filesystem::remove_all(folder);
}

TEST(WebPictureFetch, AddressesRefusedBeforeAnyConnection) {
    CountingListener listener;
    const std::string port = std::to_string(listener.port());
    struct Case {
        std::string address;
        const char* why;
    };
    const Case cases[] = {
        {"http://cdn.example.com:" + port + "/e.png", "pictures are fetched only over https"},
        {"https://127.0.0.1:" + port + "/e.png", "pictures are fetched only from public addresses"},
        {"https://localhost:" + port + "/e.png", "pictures are never fetched from this machine"},
        {"https://user@cdn.example.com/e.png", "a picture address may not carry a user name"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.address);
        const auto r = fetch_web_picture(c.address);
        ASSERT_FALSE(r.has_value());
        EXPECT_EQ(r.error(), c.why);
    }
    EXPECT_EQ(listener.accepted(), 0);
}

}  // namespace
}  // namespace tandra::chat
