#pragma once
// Receivers on the loopback network for the stream tests: a UDP socket and a TCP listener whose
// thread keeps every byte that arrives, written to a file afterwards for ffprobe.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace tandra::output::muxer_test {

class LocalReceiver {
  public:
    enum class Kind { Udp, Tcp, TcpThatHangsUp, TcpThatNeverReads, TcpThatNeverAccepts };

    explicit LocalReceiver(Kind kind) : kind_(kind) {
        const bool udp = kind == Kind::Udp;
        fd_ = ::socket(AF_INET, udp ? SOCK_DGRAM : SOCK_STREAM, 0);
        // A receiver that never reads takes in as little as it can.
        int size = kind == Kind::TcpThatNeverReads ? 4096 : 8 << 20;
        ::setsockopt(fd_, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        if (!udp) {
            ::listen(fd_, 1);
        }
        if (kind != Kind::TcpThatNeverAccepts) {
            thread_ = std::thread([this] { run(); });
        }
    }
    ~LocalReceiver() {
        stop();
        ::close(fd_);
    }

    uint16_t port() const { return port_; }
    std::string url(const std::string& scheme) const {
        return scheme + "://127.0.0.1:" + std::to_string(port_);
    }

    // Waits for the thread: what the sender wrote has arrived once it has finished, since the
    // loopback network loses nothing it took in; the thread ends when it has read everything.
    void stop() {
        stopping_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }
    const std::string& bytes() const { return bytes_; }
    void save(const std::filesystem::path& file) const {
        std::ofstream(file, std::ios::binary) << bytes_;
    }

  private:
    // Reads until told to stop and nothing more is waiting (UDP), or the sender closes (TCP).
    void run() {
        int from = fd_;
        if (kind_ != Kind::Udp) {
            from = -1;
            // A receiver that hangs up does so on the connection it was sent, however late its
            // thread comes to it: left in the queue unaccepted, the connection would take the
            // sender's bytes and fail none of its writes.
            const bool must_accept = kind_ == Kind::TcpThatHangsUp;
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (from < 0 &&
                   (must_accept ? std::chrono::steady_clock::now() < until : !stopping_.load())) {
                pollfd ready{fd_, POLLIN, 0};
                if (::poll(&ready, 1, 50) > 0) {
                    from = ::accept(fd_, nullptr, nullptr);
                }
            }
            if (from < 0) {
                return;
            }
            if (kind_ == Kind::TcpThatHangsUp) {
                ::close(from);
                return;
            }
            if (kind_ == Kind::TcpThatNeverReads) {
                while (!stopping_) {
                    ::poll(nullptr, 0, 50);
                }
                ::close(from);
                return;
            }
        }
        char buffer[65536];
        for (;;) {
            pollfd ready{from, POLLIN, 0};
            const int got = ::poll(&ready, 1, 50);
            if (got == 0) {
                if (stopping_) {
                    break;
                }
                continue;
            }
            const ssize_t read = ::recv(from, buffer, sizeof buffer, 0);
            if (read <= 0) {
                break;
            }
            bytes_.append(buffer, static_cast<size_t>(read));
        }
        if (from != fd_) {
            ::close(from);
        }
    }

    Kind kind_;
    int fd_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stopping_{false};
    std::string bytes_;
    std::thread thread_;
};

}  // namespace tandra::output::muxer_test
