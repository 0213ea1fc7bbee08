#include "output/stream/trace/connect_progress.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstring>

#include <fmt/format.h>

#include "output/errors/output_log.h"

namespace tandra::output::stream {
namespace {

bool space(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && space(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return text;
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

std::optional<uint16_t> parse_port(std::string_view text) {
    text = trim(text);
    while (!text.empty() && text.back() == '.')
        text.remove_suffix(1);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    if (text.empty())
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + static_cast<uint32_t>(c - '0');
        if (value > 65535)
            return std::nullopt;
    }
    return static_cast<uint16_t>(value);
}

// The progress line's "from ..." text.
std::string local_side_of(const ConnectProgress& p) {
    if (!p.peer) {
        return "the system's default route";
    }
    return p.local_side ? p.local_side(*p.peer, p.binding)
                        : describe_local_side_plain(*p.peer, p.binding);
}

void log_line(const ConnectProgress& p, std::string_view text) {
    log_output_line(fmt::format("[tandra-out] {}: {}", p.label, text));
}

}  // namespace

SharedProgress make_connect_progress(ConnectProgress progress) {
    progress.start = progress.clock();
    return std::make_shared<NamedLock<ConnectProgress>>("progress", std::move(progress));
}

uint64_t progress_elapsed_ms(const ConnectProgress& progress) {
    const auto elapsed = progress.clock() - progress.start;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count();
    return ms < 0 ? 0 : static_cast<uint64_t>(ms);
}

bool is_server_refusal(std::string_view text) {
    static constexpr std::array<std::string_view, 14> words{
        "server error:",
        "badname",
        "unauthorized",
        "forbidden",
        "authentication",
        "invalid stream key",
        "rejected",
        "certificate verify failed",
        "passphrase",
        "password",
        "publish denied",
        "not authorized",
        "peer certificate failed verification",
        "the certificate's owner does not match hostname",
    };
    std::string lower(text);
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    for (std::string_view word : words) {
        if (contains(lower, word))
            return true;
    }
    return false;
}

std::string without_addresses(std::string_view line, std::string_view address) {
    std::string text(line);
    if (!address.empty()) {
        for (size_t at = text.find(address); at != std::string::npos; at = text.find(address, at)) {
            text.erase(at, address.size());
        }
    }
    const auto scheme_char = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
               c == '+' || c == '-' || c == '.';
    };
    for (size_t mark = text.find("://"); mark != std::string::npos; mark = text.find("://", mark)) {
        size_t begin = mark;
        while (begin > 0 && scheme_char(text[begin - 1])) {
            --begin;
        }
        size_t end = mark + 3;
        while (end < text.size() && !space(text[end])) {
            ++end;
        }
        text.erase(begin, end - begin);
        mark = begin;
    }
    return text;
}

bool is_refusal_line(std::string_view line, std::string_view address) {
    return is_server_refusal(without_addresses(line, address));
}

std::optional<SocketAddress> parse_logged_address(std::string_view line, std::string_view lead) {
    const size_t at = line.find(lead);
    if (at == std::string_view::npos)
        return std::nullopt;
    const size_t host_begin = at + lead.size();
    const size_t port_mark = line.find(" port ", host_begin);
    if (port_mark == std::string_view::npos)
        return std::nullopt;
    const auto port = parse_port(line.substr(port_mark + 6));
    std::string_view host = trim(line.substr(host_begin, port_mark - host_begin));
    while (!host.empty() && (host.front() == '[' || host.front() == ']'))
        host.remove_prefix(1);
    while (!host.empty() && (host.back() == '[' || host.back() == ']'))
        host.remove_suffix(1);
    const auto ip = parse_ip(host);
    if (!port || !ip)
        return std::nullopt;
    return SocketAddress{*ip, *port};
}

void read_connect_log_line(ConnectProgress& p, int level, std::string_view raw) {
    std::string_view line = trim(raw);
    if (!line.empty() && line.front() == '[') {
        if (const size_t close = line.find("] ", 1); close != std::string_view::npos) {
            line.remove_prefix(close + 2);
        }
    }
    const bool error = is_error_level(level);
    if (error && is_refusal_line(line, p.address)) {
        p.refused = true;
    }
    if (contains(line, "Starting connection attempt to ")) {
        if (p.stage == 0)
            p.stage = 1;
        if (!p.peer)
            p.peer = parse_logged_address(line, "attempt to ");
        return;
    }
    if (contains(line, "Successfully connected to ") && !p.tcp_ms) {
        p.tcp_ms = progress_elapsed_ms(p);
        if (auto peer = parse_logged_address(line, "connected to "))
            p.peer = peer;
        p.stage = std::max<uint8_t>(p.stage, p.secure ? 2 : 3);
        log_line(
            p, fmt::format("TCP connected to {} from {} in {} ms{}",
                           p.peer ? socket_text(*p.peer) : std::string("the server"),
                           local_side_of(p), *p.tcp_ms,
                           p.secure ? "; the secure handshake (TLS) starts" : "; RTMP handshake"));
        return;
    }
    if (p.stage == 1 && !p.tcp_ms &&
        (contains(line, "Handshake") || contains(line, "Handshaking..."))) {
        p.tcp_ms = progress_elapsed_ms(p);
        p.stage = p.secure ? 2 : 3;
    }
    if (p.secure && p.stage == 2 &&
        (contains(line, "Handshake completed") || contains(line, "Handshaking..."))) {
        p.tls_ms = progress_elapsed_ms(p);
        p.stage = 3;
        const uint64_t tls = p.tcp_ms ? *p.tls_ms - std::min(*p.tls_ms, *p.tcp_ms) : *p.tls_ms;
        log_line(p, fmt::format("secure handshake (TLS) done in {} ms; RTMP handshake", tls));
        return;
    }
    if (p.stage < 4 &&
        (contains(line, "Releasing stream...") || contains(line, "FCPublish stream...") ||
         contains(line, "Creating stream...") || contains(line, "Sending publish command"))) {
        p.rtmp_ms = progress_elapsed_ms(p);
        p.stage = 4;
        const std::optional<uint64_t> before = p.tls_ms ? p.tls_ms : p.tcp_ms;
        const uint64_t rtmp = before ? *p.rtmp_ms - std::min(*p.rtmp_ms, *before) : *p.rtmp_ms;
        log_line(p, fmt::format("RTMP connected in {} ms; asking to publish", rtmp));
        return;
    }
    if (!error || p.detail) {
        return;
    }
    if (line.starts_with("Connection to ") && contains(line, " failed: ")) {
        p.detail = fmt::format("TCP: {}", trim(line.substr(line.find(" failed: ") + 9)));
        return;
    }
    if (line.starts_with("Failed to resolve hostname")) {
        const size_t last = line.rfind(": ");
        p.detail = fmt::format("name lookup: {}",
                               last == std::string_view::npos ? line : trim(line.substr(last + 2)));
        return;
    }
    if (p.secure && (contains(line, "security context") || contains(line, "handshake") ||
                     contains(line, "security credentials") ||
                     contains(line, "SNI or certificate") || contains(line, "certificate"))) {
        p.detail = fmt::format("TLS: {}", line);
        if (p.stage == 1) {
            if (!p.tcp_ms)
                p.tcp_ms = progress_elapsed_ms(p);
            p.stage = 2;
        }
    }
}

std::string describe_local_side_plain(const SocketAddress& peer,
                                      const std::optional<IpAddress>& binding) {
    if (binding) {
        return fmt::format("{} (the chosen card)", ip_text(*binding));
    }
    const int family = peer.ip.v6 ? AF_INET6 : AF_INET;
    const int fd = ::socket(family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return "the system's default route";
    sockaddr_storage remote{};
    socklen_t remote_size = 0;
    if (peer.ip.v6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&remote);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(peer.port);
        std::memcpy(&a->sin6_addr, peer.ip.bytes.data(), 16);
        remote_size = sizeof(sockaddr_in6);
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&remote);
        a->sin_family = AF_INET;
        a->sin_port = htons(peer.port);
        std::memcpy(&a->sin_addr, peer.ip.bytes.data(), 4);
        remote_size = sizeof(sockaddr_in);
    }
    sockaddr_storage local{};
    socklen_t local_size = sizeof local;
    const bool ok = ::connect(fd, reinterpret_cast<sockaddr*>(&remote), remote_size) == 0 &&
                    ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &local_size) == 0;
    ::close(fd);
    if (!ok)
        return "the system's default route";
    IpAddress mine;
    if (local.ss_family == AF_INET6) {
        mine.v6 = true;
        std::memcpy(mine.bytes.data(), &reinterpret_cast<sockaddr_in6*>(&local)->sin6_addr, 16);
    } else {
        std::memcpy(mine.bytes.data(), &reinterpret_cast<sockaddr_in*>(&local)->sin_addr, 4);
    }
    return fmt::format("{} (the system's choice)", ip_text(mine));
}

ThreadLogListenerGuard push_log_listener(std::shared_ptr<std::atomic<bool>> refused,
                                         std::string address) {
    return set_thread_log_listener(
        [refused = std::move(refused), address = std::move(address)](int level,
                                                                     std::string_view text) {
            if (is_error_level(level) && is_refusal_line(text, address)) {
                refused->store(true);
            }
        });
}

ThreadLogListenerGuard connect_log_listener(SharedProgress progress) {
    return set_thread_log_listener(
        [progress = std::move(progress)](int level, std::string_view text) {
            auto p = progress->strict();
            read_connect_log_line(*p, level, text);
        });
}

}  // namespace tandra::output::stream
