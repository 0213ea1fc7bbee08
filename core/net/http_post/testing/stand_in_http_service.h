#pragma once
// A stand-in web service for tests, on a loopback port of this machine: it answers one request
// with a fixed status line and body, and keeps the request as it came.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <thread>

namespace tandra::http_testing {

// Answers one request on a loopback port with a fixed status line and body, and keeps what came.
class StandInService {
  public:
    StandInService(std::string status_line, std::string body) {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(listen(listener_, 1), 0);
        socklen_t size = sizeof at;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        server_ = std::thread([this, status_line = std::move(status_line), body = std::move(body)] {
            serve(status_line, body);
        });
    }
    ~StandInService() {
        shutdown(listener_, SHUT_RDWR);
        if (server_.joinable()) {
            server_.join();
        }
        close(listener_);
    }
    std::string address(std::string_view path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + std::string(path);
    }
    // The request as it came, once the exchange is over.
    const std::string& request() {
        if (server_.joinable()) {
            server_.join();
        }
        return request_;
    }

  private:
    void serve(const std::string& status_line, const std::string& body) {
        const int peer = accept(listener_, nullptr, nullptr);
        if (peer < 0) {
            return;
        }
        char buf[65536];
        size_t wanted = std::string::npos;
        while (wanted == std::string::npos || request_.size() < wanted) {
            const ssize_t n = recv(peer, buf, sizeof buf, 0);
            if (n <= 0) {
                break;
            }
            request_.append(buf, static_cast<size_t>(n));
            const size_t end = request_.find("\r\n\r\n");
            if (wanted == std::string::npos && end != std::string::npos) {
                const size_t length = request_.find("Content-Length: ");
                wanted = end + 4 +
                         (length != std::string::npos && length < end
                              ? std::stoul(request_.substr(length + 16))
                              : 0);
            }
        }
        const std::string reply =
            "HTTP/1.1 " + status_line +
            "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
            "\r\nConnection: close\r\n\r\n" + body;
        (void)send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
        close(peer);
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread server_;
    std::string request_;
};

}  // namespace tandra::http_testing
