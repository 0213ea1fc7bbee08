#include "control/server/obs_port.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "base/hex_bytes.h"

namespace tandra::control {

namespace {

bool header_text_ok(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) {
        return (c >= 32 && c <= 126) || c == '\t';
    });
}

std::string_view trimmed_item(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool is_loopback(const IpAddress& peer) {
    if (const auto* v4 = std::get_if<Ipv4Address>(&peer)) {
        return (*v4)[0] == 127;
    }
    const auto& v6 = std::get<Ipv6Address>(peer);
    return std::all_of(v6.begin(), v6.end() - 1, [](uint8_t b) { return b == 0; }) && v6[15] == 1;
}

uint16_t port_of(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET6) {
        return ntohs(reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
    }
    if (address.ss_family == AF_INET) {
        return ntohs(reinterpret_cast<const sockaddr_in&>(address).sin_port);
    }
    return 0;
}

IpAddress peer_of(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET6) {
        const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
        Ipv6Address bytes{};
        std::memcpy(bytes.data(), &v6.sin6_addr, 16);
        // An IPv4 peer seen through an IPv6 socket counts as that IPv4 address.
        if (std::all_of(bytes.begin(), bytes.begin() + 10, [](uint8_t b) { return b == 0; }) &&
            bytes[10] == 0xff && bytes[11] == 0xff) {
            return Ipv4Address{bytes[12], bytes[13], bytes[14], bytes[15]};
        }
        return bytes;
    }
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    Ipv4Address bytes{};
    std::memcpy(bytes.data(), &v4.sin_addr, 4);
    return bytes;
}

}  // namespace

std::optional<std::string> obs_listener_refusal(const ObsCompatSettings& settings) {
    if (settings.allow_network && !settings.auth_required) {
        return "OBS compatibility requires authentication when exposed to the network";
    }
    if (settings.auth_required && settings.password.empty()) {
        return "OBS compatibility requires a password";
    }
    return std::nullopt;
}

std::expected<std::pair<ObsAdmission, net::WsAcceptance>, net::WsRefusal> admit_obs_request(
    const net::WsUpgradeRequest& request, bool password_required, const IpAddress& peer) {
    ObsAdmission admission;
    if (auto agent = request.header("user-agent"); agent && header_text_ok(*agent)) {
        admission.user_agent = std::string(agent->substr(0, 80));
    }
    if (!password_required && request.header("origin")) {
        return std::unexpected(net::WsRefusal{400, "browser origins need a password"});
    }
    if (is_loopback(peer)) {
        std::string_view host;
        if (auto given = request.header("host"); given && header_text_ok(*given)) {
            host = *given;
        }
        if (const size_t colon = host.rfind(':'); colon != std::string_view::npos) {
            host = host.substr(0, colon);
        }
        if (host != "127.0.0.1" && host != "localhost" && host != "[::1]") {
            return std::unexpected(net::WsRefusal{400, "invalid loopback Host"});
        }
    }
    net::WsAcceptance acceptance;
    const auto offered = request.header("sec-websocket-protocol");
    if (!offered) {
        return std::pair{admission, acceptance};
    }
    if (!header_text_ok(*offered)) {
        return std::unexpected(net::WsRefusal{400, "invalid subprotocol"});
    }
    std::string_view rest = *offered;
    while (true) {
        const size_t comma = rest.find(',');
        const std::string_view item = trimmed_item(rest.substr(0, comma));
        if (item == "obswebsocket.msgpack" || item == "obswebsocket.json") {
            admission.msgpack = item == "obswebsocket.msgpack";
            acceptance.subprotocol = std::string(item);
            return std::pair{admission, acceptance};
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest = rest.substr(comma + 1);
    }
    return std::unexpected(net::WsRefusal{400, "unsupported subprotocol"});
}

std::string auth_failure_key(const IpAddress& peer) {
    if (const auto* v4 = std::get_if<Ipv4Address>(&peer)) {
        return "4:" + hex_lower(*v4);
    }
    const auto& v6 = std::get<Ipv6Address>(peer);
    return "6:" + hex_lower(std::span(v6.data(), 8)) + "::/64";
}

void AuthFailureTable::prune(std::chrono::nanoseconds now) {
    const auto fresh = [&](std::chrono::nanoseconds at) { return at > now || now - at < window; };
    while (!all_failures_.empty() && !fresh(all_failures_.front())) {
        all_failures_.pop_front();
    }
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& entry = it->second;
        std::erase_if(entry.failures, [&](std::chrono::nanoseconds at) { return !fresh(at); });
        if (entry.locked_until && *entry.locked_until > now) {
            ++it;
            continue;
        }
        entry.locked_until.reset();
        it = entry.failures.empty() ? entries_.erase(it) : std::next(it);
    }
}

bool AuthFailureTable::locked_out(const IpAddress& peer, std::chrono::nanoseconds now) {
    prune(now);
    if (all_failures_.size() > failures_over_all) {
        return true;
    }
    const auto found = entries_.find(auth_failure_key(peer));
    return found != entries_.end() && found->second.locked_until.has_value();
}

void AuthFailureTable::record_failure(const IpAddress& peer, std::chrono::nanoseconds now) {
    const auto stale = [&](std::chrono::nanoseconds at) { return at <= now && now - at >= window; };
    while (!all_failures_.empty() && stale(all_failures_.front())) {
        all_failures_.pop_front();
    }
    all_failures_.push_back(now);
    const std::string key = auth_failure_key(peer);
    auto found = entries_.find(key);
    if (found == entries_.end()) {
        if (entries_.size() >= capacity) {
            // The address heard from longest ago makes room, so the table never stops counting.
            auto oldest = std::min_element(entries_.begin(), entries_.end(), [](const auto& a,
                                                                                  const auto& b) {
                return a.second.last_seen < b.second.last_seen;
            });
            entries_.erase(oldest);
        }
        found = entries_.emplace(key, Entry{}).first;
    }
    Entry& entry = found->second;
    entry.last_seen = now;
    std::erase_if(entry.failures, stale);
    if (entry.failures.size() < failures_to_lock) {
        entry.failures.push_back(now);
        if (entry.failures.size() == failures_to_lock) {
            entry.locked_until = now + window;
        }
        return;
    }
    entry.locked_until = now + window;
}

std::expected<std::unique_ptr<ObsListener>, std::string> ObsListener::start(
    const ObsCompatSettings& settings, ObsPortOptions options, Serve serve) {
    if (auto refused = obs_listener_refusal(settings)) {
        return std::unexpected(*refused);
    }
    std::unique_ptr<ObsListener> listener(new ObsListener());
    listener->settings_ = settings;
    listener->options_ = options;
    listener->serve_ = std::move(serve);
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return std::unexpected(std::string(std::strerror(errno)));
    }
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(settings.port);
    address.sin_addr.s_addr = htonl(settings.allow_network ? INADDR_ANY : INADDR_LOOPBACK);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(fd, 64) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return std::unexpected("Cannot listen on OBS compatibility port " +
                               std::to_string(settings.port) + ": " + why +
                               ". Close the app using this port or change the compatibility port.");
    }
    socklen_t length = sizeof address;
    if (::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        const std::string why = std::strerror(errno);
        ::close(fd);
        return std::unexpected(why);
    }
    listener->socket_ = fd;
    listener->port_ = ntohs(address.sin_port);
    ObsListener* self = listener.get();
    listener->thread_ = NamedThread("tandra-obs-listener", [self] { self->accept_loop(); });
    return listener;
}

ObsListener::~ObsListener() {
    stop_.store(true);
    thread_ = NamedThread();
}

void ObsListener::record_failure(const IpAddress& peer) {
    std::lock_guard lock(failures_mutex_);
    failures_.record_failure(peer, options_.clock->monotonic_ns());
}

bool ObsListener::locked_out(const IpAddress& peer) {
    std::lock_guard lock(failures_mutex_);
    return failures_.locked_out(peer, options_.clock->monotonic_ns());
}

void ObsListener::accept_loop() {
    while (!stop_.load()) {
        pollfd waiting{socket_, POLLIN, 0};
        if (::poll(&waiting, 1, static_cast<int>(options_.poll.count())) <= 0) {
            continue;
        }
        sockaddr_storage from{};
        socklen_t length = sizeof from;
        const int connection =
            ::accept4(socket_, reinterpret_cast<sockaddr*>(&from), &length, SOCK_CLOEXEC);
        if (connection < 0) {
            if (errno == EBADF || errno == EINVAL || errno == ENOTSOCK) {
                break;
            }
            if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            continue;
        }
        const IpAddress peer = peer_of(from);
        const uint16_t peer_port = port_of(from);
        bool refused = false;
        {
            std::lock_guard lock(failures_mutex_);
            refused = failures_.locked_out(peer, options_.clock->monotonic_ns());
        }
        if (refused || active_.load() >= max_obs_connections) {
            ::close(connection);
            continue;
        }
        active_.fetch_add(1);
        try {
            std::lock_guard lock(clients_mutex_);
            std::erase_if(clients_, [](Client& client) {
                if (!client.ended->load()) {
                    return false;
                }
                client.thread.join();
                return true;
            });
            auto ended = std::make_shared<std::atomic<bool>>(false);
            std::thread thread([this, connection, peer, peer_port, ended] {
                set_current_thread_name("tandra-obs-client");
                run_connection(connection, peer, peer_port);
                active_.fetch_sub(1);
                ended->store(true);
            });
            clients_.push_back(Client{std::move(thread), std::move(ended)});
        } catch (const std::system_error&) {
            active_.fetch_sub(1);
            ::close(connection);
        }
    }
    std::vector<Client> clients;
    {
        std::lock_guard lock(clients_mutex_);
        clients = std::move(clients_);
    }
    for (Client& client : clients) {
        client.thread.join();
    }
    ::close(socket_);
}

void ObsListener::run_connection(int socket, IpAddress peer, uint16_t peer_port) {
    const timeval limit{5, 0};
    ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    ::setsockopt(socket, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    std::optional<ObsAdmission> admitted;
    const auto admit = [&](const net::WsUpgradeRequest& request)
        -> std::expected<net::WsAcceptance, net::WsRefusal> {
        auto decided = admit_obs_request(request, settings_.auth_required, peer);
        if (!decided) {
            return std::unexpected(decided.error());
        }
        admitted = decided->first;
        return decided->second;
    };
    net::WsServerOptions ws_options;
    ws_options.handshake_time_limit = std::chrono::milliseconds(5000);
    auto ws = net::WsServerConnection::accept(socket, admit, ws_options);
    if (!ws || !admitted) {
        return;
    }
    if (serve_) {
        serve_(*ws, *admitted, peer, peer_port, *this);
        return;
    }
    // Until the protocol answers, a connection only waits for its Identify.
    const Clock& clock = *options_.clock;
    const auto greeted = clock.monotonic_ns();
    while (true) {
        if (stop_.load()) {
            ws->close(4011, "listener stopped");
            return;
        }
        if (clock.monotonic_ns() - greeted >= obs_identify_limit) {
            ws->close(4007, "Identify timeout");
            return;
        }
        auto got = ws->read_for(options_.poll);
        if (!got || (*got && (*got)->frame == net::WsFrame::close)) {
            return;
        }
        if (*got && ((*got)->frame == net::WsFrame::text) == admitted->msgpack &&
            ((*got)->frame == net::WsFrame::text || (*got)->frame == net::WsFrame::binary)) {
            ws->close(4002, "message decoding failed");
            return;
        }
    }
}

}  // namespace tandra::control
