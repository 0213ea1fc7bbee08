#pragma once
// A slow link of the test's own on this machine: a TCP relay on a free loopback port that passes
// what it takes to a server on 127.0.0.1 no faster than a given bit rate, and the server's answers
// back at once. It keeps little in flight, as a real link's modest buffers do: a small receiving
// buffer and a network's segment size, so the pushing side feels the limit within a moment.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <thread>

namespace tandra::testing {

namespace relay_link {

// What the relay lets sit in its receiving buffer, and the segment size of an ordinary network.
inline constexpr int receive_buffer = 16 * 1024;
inline constexpr int segment_size = 1448;
inline constexpr int poll_ms = 5;

inline sockaddr_in loopback(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

inline bool write_all(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

}  // namespace relay_link

class ThrottledRelay {
  public:
    ThrottledRelay(uint16_t server_port, uint64_t bits_per_second);
    ~ThrottledRelay();
    ThrottledRelay(const ThrottledRelay&) = delete;
    ThrottledRelay& operator=(const ThrottledRelay&) = delete;

    uint16_t port() const { return port_; }
    // Bytes passed on to the server so far.
    uint64_t passed() const { return passed_.load(); }
    // A connection is being relayed: its client has not closed it, or the relay still passes on
    // what the client sent before.
    bool relaying() const { return relaying_.load(); }
    // While held, the link passes nothing on to the server: a pushing side's writes wait as long
    // as a test holds it.
    void hold(bool held) { held_.store(held); }

  private:
    void run();
    void relay(int client, int server);

    uint16_t server_port_;
    uint64_t bytes_per_second_;
    int listener_ = -1;
    uint16_t port_ = 0;
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> passed_{0};
    std::atomic<bool> relaying_{false};
    std::atomic<bool> held_{false};
    std::thread thread_;
};

inline ThrottledRelay::ThrottledRelay(uint16_t server_port, uint64_t bits_per_second)
    : server_port_(server_port), bytes_per_second_(bits_per_second / 8) {
    listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    // Set on the listener, they hold for the connection it accepts.
    ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &relay_link::receive_buffer,
                 sizeof relay_link::receive_buffer);
    ::setsockopt(listener_, IPPROTO_TCP, TCP_MAXSEG, &relay_link::segment_size,
                 sizeof relay_link::segment_size);
    sockaddr_in a = relay_link::loopback(0);
    if (::bind(listener_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 &&
        ::listen(listener_, 4) == 0) {
        socklen_t size = sizeof a;
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&a), &size);
        port_ = ntohs(a.sin_port);
    }
    thread_ = std::thread([this] { run(); });
}

inline ThrottledRelay::~ThrottledRelay() {
    stop_.store(true);
    thread_.join();
    ::close(listener_);
}

inline void ThrottledRelay::run() {
    while (!stop_.load()) {
        pollfd waiting{listener_, POLLIN, 0};
        if (::poll(&waiting, 1, 20) <= 0) {
            continue;
        }
        const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            continue;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in to = relay_link::loopback(server_port_);
        if (::connect(server, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0) {
            relaying_.store(true);
            relay(client, server);
        }
        ::close(server);
        ::close(client);
        relaying_.store(false);
    }
}

// Until either side closes: the client's bytes at the rate, a segment or more at a time as a
// network hands them on (a token bucket holding 20 ms of them, and at least two segments), the
// server's at once. Reading less at a time would open the sender's window by slivers, which it
// waits out: the link would carry far less than its rate.
inline void ThrottledRelay::relay(int client, int server) {
    const double burst = std::max<double>(static_cast<double>(bytes_per_second_) * 0.02,
                                          2.0 * relay_link::segment_size);
    double tokens = 0;
    auto last = std::chrono::steady_clock::now();
    std::array<uint8_t, 64 * 1024> buffer{};
    while (!stop_.load()) {
        const auto now = std::chrono::steady_clock::now();
        tokens = std::min(burst, tokens + std::chrono::duration<double>(now - last).count() *
                                              static_cast<double>(bytes_per_second_));
        last = now;
        std::array<pollfd, 2> fds{
            pollfd{server, POLLIN, 0},
            pollfd{client,
                   static_cast<short>(tokens >= relay_link::segment_size && !held_.load() ? POLLIN
                                                                                          : 0),
                   0}};
        if (::poll(fds.data(), fds.size(), relay_link::poll_ms) < 0) {
            return;
        }
        if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
            const ssize_t n = ::recv(server, buffer.data(), buffer.size(), 0);
            if (n <= 0 || !relay_link::write_all(client, buffer.data(), static_cast<size_t>(n))) {
                return;
            }
        }
        if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) {
            const size_t allowed = std::min(buffer.size(), static_cast<size_t>(tokens));
            const ssize_t n = ::recv(client, buffer.data(), allowed, 0);
            if (n <= 0 || !relay_link::write_all(server, buffer.data(), static_cast<size_t>(n))) {
                return;
            }
            tokens -= static_cast<double>(n);
            passed_.fetch_add(static_cast<uint64_t>(n));
        }
    }
}

}  // namespace tandra::testing
