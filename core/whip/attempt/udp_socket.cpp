#include "whip/attempt/udp_socket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <limits>
#include <system_error>

namespace tandra::whip {

namespace {

std::string error_text(int code) {
    return std::system_category().message(code);
}

socklen_t to_system(const SocketAddress& address, sockaddr_storage& storage) {
    std::memset(&storage, 0, sizeof(storage));
    if (address.family == SocketAddress::Family::ipv4) {
        auto* in = reinterpret_cast<sockaddr_in*>(&storage);
        in->sin_family = AF_INET;
        in->sin_port = htons(address.port);
        std::memcpy(&in->sin_addr, address.address.data(), 4);
        return sizeof(sockaddr_in);
    }
    auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = htons(address.port);
    std::memcpy(&in6->sin6_addr, address.address.data(), 16);
    return sizeof(sockaddr_in6);
}

SocketAddress from_system(const sockaddr_storage& storage) {
    if (storage.ss_family == AF_INET6) {
        const auto* in6 = reinterpret_cast<const sockaddr_in6*>(&storage);
        std::array<uint8_t, 16> bytes{};
        std::memcpy(bytes.data(), &in6->sin6_addr, 16);
        return SocketAddress::ipv6(bytes, ntohs(in6->sin6_port));
    }
    const auto* in = reinterpret_cast<const sockaddr_in*>(&storage);
    std::array<uint8_t, 4> bytes{};
    std::memcpy(bytes.data(), &in->sin_addr, 4);
    return SocketAddress::ipv4(bytes, ntohs(in->sin_port));
}

class UdpSocket final : public SessionSocket {
  public:
    explicit UdpSocket(int descriptor) : fd_(descriptor) {
        if (auto local = socket_local_address(fd_)) {
            local_ = *local;
        }
    }
    ~UdpSocket() override { ::close(fd_); }
    UdpSocket(const UdpSocket&) = delete;
    UdpSocket& operator=(const UdpSocket&) = delete;

    bool send_to(const SocketAddress& destination, std::span<const uint8_t> bytes) override {
        if (bytes.size() > static_cast<size_t>(std::numeric_limits<int32_t>::max())) {
            return false;
        }
        sockaddr_storage storage;
        const socklen_t length = to_system(destination, storage);
        return ::sendto(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL,
                        reinterpret_cast<const sockaddr*>(&storage), length) >= 0;
    }

    std::expected<Received, ReceiveError> receive(std::span<uint8_t> buffer,
                                                  std::chrono::microseconds timeout) override {
        if (timeout != timeout_) {
            timeval wait{};
            wait.tv_sec = static_cast<time_t>(timeout.count() / 1000000);
            wait.tv_usec = static_cast<suseconds_t>(timeout.count() % 1000000);
            if (wait.tv_sec == 0 && wait.tv_usec == 0) {
                wait.tv_usec = 1;  // zero would mean no time-out at all
            }
            ::setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof(wait));
            timeout_ = timeout;
        }
        sockaddr_storage from{};
        socklen_t from_length = sizeof(from);
        const ssize_t got = ::recvfrom(fd_, buffer.data(), buffer.size(), MSG_TRUNC,
                                       reinterpret_cast<sockaddr*>(&from), &from_length);
        if (got < 0) {
            const int code = errno;
            if (code == EAGAIN || code == EWOULDBLOCK || code == EINTR || code == ECONNREFUSED) {
                // A refused earlier send (ICMP) is the peer's silence, not the socket's failure.
                return std::unexpected(ReceiveError{ReceiveFailure::timed_out, {}});
            }
            return std::unexpected(ReceiveError{ReceiveFailure::other, error_text(code)});
        }
        if (static_cast<size_t>(got) > buffer.size()) {
            return std::unexpected(ReceiveError{ReceiveFailure::timed_out, {}});  // cut short
        }
        return Received{static_cast<size_t>(got), from_system(from)};
    }

    SocketAddress local_address() const override { return local_; }

  private:
    int fd_;
    SocketAddress local_;
    std::chrono::microseconds timeout_{-1};
};

}  // namespace

std::unique_ptr<SessionSocket> udp_session_socket(int descriptor) {
    return std::make_unique<UdpSocket>(descriptor);
}

Result<int> bind_udp_socket(const SocketAddress& local) {
    const int family = local.family == SocketAddress::Family::ipv4 ? AF_INET : AF_INET6;
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return fail(error_text(errno));
    }
    sockaddr_storage storage;
    const socklen_t length = to_system(local, storage);
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&storage), length) != 0) {
        const int code = errno;
        ::close(fd);
        return fail(error_text(code));
    }
    return fd;
}

Result<SocketAddress> socket_local_address(int descriptor) {
    sockaddr_storage storage{};
    socklen_t length = sizeof(storage);
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&storage), &length) != 0) {
        return fail(error_text(errno));
    }
    return from_system(storage);
}

}  // namespace tandra::whip
