#include "control/server/listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "base/thread.h"
#include "control/controller/thread_entries.h"

namespace tandra::control {

namespace {

constexpr int wake_connect_ms = 300;

// A listening socket on the address and port, or the system's reason.
std::expected<int, std::string> bind_listening(const std::string& address, uint16_t port) {
    sockaddr_storage storage{};
    socklen_t length = 0;
    auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
    auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
    if (::inet_pton(AF_INET, address.c_str(), &v4->sin_addr) == 1) {
        v4->sin_family = AF_INET;
        v4->sin_port = htons(port);
        length = sizeof *v4;
    } else if (::inet_pton(AF_INET6, address.c_str(), &v6->sin6_addr) == 1) {
        v6->sin6_family = AF_INET6;
        v6->sin6_port = htons(port);
        length = sizeof *v6;
    } else {
        return std::unexpected("not an address: " + address);
    }
    const int fd = ::socket(storage.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::unexpected(std::string(std::strerror(errno)));
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 || ::listen(fd, 64) != 0) {
        const std::string reason = std::strerror(errno);
        ::close(fd);
        return std::unexpected(reason);
    }
    return fd;
}

// Connects to the port on the loopback address and lets go at once; failures are ignored.
void wake(uint16_t port, bool ipv6) {
    const int fd =
        ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return;
    }
    sockaddr_storage storage{};
    socklen_t length = 0;
    if (ipv6) {
        auto* v6 = reinterpret_cast<sockaddr_in6*>(&storage);
        v6->sin6_family = AF_INET6;
        v6->sin6_addr = in6addr_loopback;
        v6->sin6_port = htons(port);
        length = sizeof *v6;
    } else {
        auto* v4 = reinterpret_cast<sockaddr_in*>(&storage);
        v4->sin_family = AF_INET;
        v4->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        v4->sin_port = htons(port);
        length = sizeof *v4;
    }
    if (::connect(fd, reinterpret_cast<sockaddr*>(&storage), length) != 0 && errno == EINPROGRESS) {
        pollfd waiting{fd, POLLOUT, 0};
        ::poll(&waiting, 1, wake_connect_ms);
    }
    ::close(fd);
}

}  // namespace

namespace {
void accept_connections(ControlListener::Shared& shared, int socket);
}  // namespace

std::expected<std::unique_ptr<ControlListener>, std::string> ControlListener::open(
    const std::string& address, uint16_t first_port, ListenerHooks hooks) {
    const uint32_t last = std::min<uint32_t>(uint32_t{first_port} + control_port_range - 1, 65535);
    std::string failure = "no port tried";
    for (uint32_t port = first_port; port <= last; ++port) {
        auto socket = bind_listening(address, static_cast<uint16_t>(port));
        if (!socket) {
            failure = socket.error();
            if (failure.starts_with("not an address")) {
                return std::unexpected(failure);
            }
            continue;
        }
        std::unique_ptr<ControlListener> listener(new ControlListener());
        listener->shared_ = std::make_shared<Shared>();
        listener->shared_->hooks = std::move(hooks);
        listener->port_ = static_cast<uint16_t>(port);
        listener->ipv6_ = address.find(':') != std::string::npos;
        try {
            listener->thread_ = start_listener_thread(
                static_cast<uint16_t>(port),
                [shared = listener->shared_, fd = *socket] { accept_connections(*shared, fd); });
        } catch (const std::system_error& error) {
            ::close(*socket);
            return std::unexpected(std::string(error.what()));
        }
        return listener;
    }
    return std::unexpected("ports " + std::to_string(first_port) + " to " + std::to_string(last) +
                           " are all taken (" + failure + ")");
}

namespace {

void accept_connections(ControlListener::Shared& shared, int socket) {
    const ListenerHooks& hooks = shared.hooks;
    while (true) {
        const int connection = ::accept4(socket, nullptr, nullptr, SOCK_CLOEXEC);
        if (shared.stop.load() || hooks.server_stopped()) {
            if (connection >= 0) {
                ::close(connection);
            }
            break;
        }
        if (connection < 0) {
            continue;
        }
        if (hooks.session_count() >= max_control_sessions) {
            ::close(connection);
            continue;
        }
        try {
            NamedThread("tandra-control-conn", [serve = hooks.serve, connection] {
                serve(connection);
            }).detach();
        } catch (const std::system_error&) {
            ::close(connection);
        }
    }
    ::close(socket);
}

}  // namespace

ControlListener::~ControlListener() {
    shared_->stop.store(true);
    wake(port_, ipv6_);
    if (thread_.joinable()) {
        if (thread_.get_id() == std::this_thread::get_id()) {
            thread_.detach();  // the server's last holder let go on this very thread
        } else {
            thread_.join();
        }
    }
}

}  // namespace tandra::control
