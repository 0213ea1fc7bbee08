#pragma once
// A stand-in publishing service for tests on a loopback port: it answers the requests that come,
// one connection each, with the answers it was given in order, keeps each request as it came
// (head and body), and answers any request past its script with 599.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace tandra::connect_testing {

struct Answer {
    std::string status_line;  // "200 OK"; empty: the connection is closed without an answer
    std::string body;
};

struct SeenRequest {
    std::string head;  // the request line and the headers
    std::string body;
    // "POST /dev/keys"
    std::string line() const { return head.substr(0, head.find(" HTTP/1.1")); }
    bool has_header(std::string_view header) const {
        return head.find("\r\n" + std::string(header) + "\r\n") != std::string::npos;
    }
};

class ScriptedService {
  public:
    explicit ScriptedService(std::vector<Answer> answers) : answers_(std::move(answers)) {
        listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(listener_, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(listen(listener_, 8), 0);
        socklen_t size = sizeof at;
        getsockname(listener_, reinterpret_cast<sockaddr*>(&at), &size);
        port_ = ntohs(at.sin_port);
        server_ = std::thread([this] { serve(); });
    }
    ~ScriptedService() {
        shutdown(listener_, SHUT_RDWR);
        server_.join();
        close(listener_);
    }
    ScriptedService(const ScriptedService&) = delete;
    ScriptedService& operator=(const ScriptedService&) = delete;

    std::string address() const { return "http://127.0.0.1:" + std::to_string(port_); }
    // The requests answered so far (each is kept before its answer is sent).
    std::vector<SeenRequest> requests() const {
        std::lock_guard hold(lock_);
        return seen_;
    }
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        for (const SeenRequest& request : requests()) {
            out.push_back(request.line());
        }
        return out;
    }

  private:
    void serve() {
        for (size_t next = 0;; ++next) {
            const int peer = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (peer < 0) {
                return;
            }
            SeenRequest request = read_request(peer);
            {
                std::lock_guard hold(lock_);
                seen_.push_back(std::move(request));
            }
            const Answer answer = next < answers_.size() ? answers_[next] : Answer{"599 Off Script", "{}"};
            if (!answer.status_line.empty()) {
                const std::string reply = "HTTP/1.1 " + answer.status_line +
                                          "\r\nContent-Type: application/json\r\nContent-Length: " +
                                          std::to_string(answer.body.size()) +
                                          "\r\nConnection: close\r\n\r\n" + answer.body;
                (void)send(peer, reply.data(), reply.size(), MSG_NOSIGNAL);
            }
            close(peer);
        }
    }

    static SeenRequest read_request(int peer) {
        std::string text;
        char buf[65536];
        size_t wanted = std::string::npos;
        size_t end = std::string::npos;
        while (wanted == std::string::npos || text.size() < wanted) {
            const ssize_t n = recv(peer, buf, sizeof buf, 0);
            if (n <= 0) {
                break;
            }
            text.append(buf, static_cast<size_t>(n));
            if (wanted == std::string::npos && (end = text.find("\r\n\r\n")) != std::string::npos) {
                const size_t length = text.find("\r\nContent-Length: ");
                wanted = end + 4 +
                         (length != std::string::npos && length < end
                              ? std::stoul(text.substr(length + 18))
                              : 0);
            }
        }
        if (end == std::string::npos) {
            return SeenRequest{text, ""};
        }
        return SeenRequest{text.substr(0, end + 2), text.substr(end + 4)};
    }

    std::vector<Answer> answers_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::thread server_;
    mutable std::mutex lock_;
    std::vector<SeenRequest> seen_;
};

}  // namespace tandra::connect_testing
