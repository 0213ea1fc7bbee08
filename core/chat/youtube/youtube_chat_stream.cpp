#include "chat/youtube/youtube_chat_stream.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <memory>
#include <mutex>

#include "base/ascii.h"
#include "base/unicode.h"
#include "chat/workers/api_call.h"
#include "json/text_reader.h"

namespace tandra::chat {

namespace {

using Clock = std::chrono::steady_clock;
using namespace stream_outcomes;

constexpr size_t read_size = 16'384;
constexpr std::chrono::seconds connect_limit{10};

std::string system_text(int error) { return std::strerror(error); }

std::string tls_text() {
    const unsigned long code = ERR_get_error();
    char text[256] = "the TLS layer failed";
    if (code != 0) {
        ERR_error_string_n(code, text, sizeof text);
    }
    ERR_clear_error();
    return text;
}

struct Target {
    bool tls = false;
    std::string host;
    uint16_t port = 0;
    std::string path;
};

std::expected<Target, std::string> split_address(const std::string& address) {
    Target target;
    std::string_view rest = address;
    if (rest.starts_with("https://")) {
        target.tls = true;
        target.port = 443;
        rest.remove_prefix(8);
    } else if (rest.starts_with("http://")) {
        target.port = 80;
        rest.remove_prefix(7);
    } else {
        return std::unexpected("not a web address: " + address);
    }
    const size_t slash = rest.find('/');
    const std::string_view authority = rest.substr(0, slash);
    target.path = slash == std::string_view::npos ? "/" : std::string(rest.substr(slash));
    target.host = std::string(authority);
    const size_t colon = authority.rfind(':');
    if (colon != std::string_view::npos && colon + 1 < authority.size()) {
        const std::string_view digits = authority.substr(colon + 1);
        bool all_digits = true;
        for (const char c : digits) {
            all_digits = all_digits && is_ascii_digit(c);
        }
        if (all_digits) {
            uint64_t port = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
            if (error != std::errc() || port > 65535) {
                return std::unexpected(std::string("bad port"));
            }
            target.port = static_cast<uint16_t>(port);
            target.host = std::string(authority.substr(0, colon));
        }
    }
    return target;
}

struct Socket {
    int fd = -1;
    ~Socket() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

struct SslFree {
    void operator()(SSL* ssl) const { SSL_free(ssl); }
    void operator()(SSL_CTX* ctx) const { SSL_CTX_free(ctx); }
};

SSL_CTX* make_context(const std::string& ca_file) {
    SSL_CTX* ctx = SSL_CTX_new(TLS_client_method());
    if (ctx == nullptr) {
        return nullptr;
    }
    SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
    SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
    SSL_CTX_set_options(ctx, SSL_OP_IGNORE_UNEXPECTED_EOF);
    const int loaded = ca_file.empty() ? SSL_CTX_set_default_verify_paths(ctx)
                                       : SSL_CTX_load_verify_locations(ctx, ca_file.c_str(), nullptr);
    if (loaded != 1) {
        SSL_CTX_free(ctx);
        return nullptr;
    }
    return ctx;
}

// The process's one configuration, made on first use; a test's own trust gets one per call.
std::shared_ptr<SSL_CTX> tls_context(const std::string& ca_file) {
    if (!ca_file.empty()) {
        return std::shared_ptr<SSL_CTX>(make_context(ca_file), SslFree{});
    }
    static const std::shared_ptr<SSL_CTX> shared(make_context({}), SslFree{});
    return shared;
}

// A fixed answer of the road for host:port, as "host:port:address".
std::optional<std::string> fixed_answer(const ApiRoad& road, const Target& target) {
    const std::string prefix = target.host + ":" + std::to_string(target.port) + ":";
    for (const std::string& entry : road.resolve) {
        if (entry.starts_with(prefix)) {
            return entry.substr(prefix.size());
        }
    }
    return std::nullopt;
}

// Connects within the connect limit, giving up early once `stop` is set.
std::expected<void, std::string> connect_within(int fd, const sockaddr* address, socklen_t size,
                                                const StopFlag& stop) {
    const int flags = fcntl(fd, F_GETFL);
    if (flags < 0 || fcntl(fd, F_SETFL, flags | O_NONBLOCK) != 0) {
        return std::unexpected("Couldn't reach YouTube: " + system_text(errno));
    }
    if (::connect(fd, address, size) != 0) {
        if (errno != EINPROGRESS) {
            return std::unexpected("Couldn't reach YouTube: " + system_text(errno));
        }
        const auto deadline = Clock::now() + connect_limit;
        int ready = 0;
        while (ready == 0 && Clock::now() < deadline && !stop_requested(stop)) {
            pollfd wait{fd, POLLOUT, 0};
            ready = ::poll(&wait, 1, 100);
            if (ready < 0 && errno == EINTR) {
                ready = 0;
            }
        }
        if (ready <= 0) {
            return std::unexpected("Couldn't reach YouTube: " +
                                   (ready == 0 ? std::string("the connection timed out") : system_text(errno)));
        }
        int error = 0;
        socklen_t length = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
        if (error != 0) {
            return std::unexpected("Couldn't reach YouTube: " + system_text(error));
        }
    }
    if (fcntl(fd, F_SETFL, flags) != 0) {
        return std::unexpected(system_text(errno));
    }
    return {};
}

class Connection {
  public:
    std::expected<void, std::string> open(const Target& target, const ApiRoad& road,
                                          const StopFlag& stop) {
        addrinfo hints{};
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(target.port);
        const std::optional<std::string> fixed = fixed_answer(road, target);
        hints.ai_flags = fixed ? AI_NUMERICHOST : 0;
        const int status = getaddrinfo(fixed ? fixed->c_str() : target.host.c_str(), port.c_str(),
                                       &hints, &found);
        if (status != 0) {
            return std::unexpected("Couldn't find " + target.host + ": " + gai_strerror(status));
        }
        std::unique_ptr<addrinfo, decltype(&freeaddrinfo)> list(found, freeaddrinfo);
        if (found == nullptr) {
            return std::unexpected("Couldn't find " + target.host);
        }
        socket_.fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket_.fd < 0) {
            return std::unexpected("Couldn't reach YouTube: " + system_text(errno));
        }
        TRY(connect_within(socket_.fd, found->ai_addr, found->ai_addrlen, stop));
        const timeval receive{0, 200'000};
        const timeval send{10, 0};
        if (setsockopt(socket_.fd, SOL_SOCKET, SO_RCVTIMEO, &receive, sizeof receive) != 0 ||
            setsockopt(socket_.fd, SOL_SOCKET, SO_SNDTIMEO, &send, sizeof send) != 0) {
            return std::unexpected(system_text(errno));
        }
        if (!target.tls) {
            return {};
        }
        in6_addr numeric;
        if (target.host.empty() || inet_pton(AF_INET, target.host.c_str(), &numeric) == 1 ||
            inet_pton(AF_INET6, target.host.c_str(), &numeric) == 1) {
            return std::unexpected(target.host + " isn't a server name");
        }
        context_ = tls_context(road.ca_file);
        if (!context_) {
            return std::unexpected(tls_text());
        }
        ssl_.reset(SSL_new(context_.get()));
        if (!ssl_ || SSL_set_fd(ssl_.get(), socket_.fd) != 1 ||
            SSL_set_tlsext_host_name(ssl_.get(), target.host.c_str()) != 1 ||
            SSL_set1_host(ssl_.get(), target.host.c_str()) != 1) {
            return std::unexpected(tls_text());
        }
        SSL_set_connect_state(ssl_.get());
        return {};
    }

    // Writes everything (the TLS handshake first) within the connect limit.
    std::expected<void, std::string> write_all(std::string_view bytes, const StopFlag& stop) {
        const auto deadline = Clock::now() + connect_limit;
        while (!bytes.empty()) {
            if (Clock::now() > deadline || stop_requested(stop)) {
                return std::unexpected(std::string("Couldn't reach YouTube: the request timed out"));
            }
            if (ssl_) {
                const int wrote = SSL_write(ssl_.get(), bytes.data(), static_cast<int>(bytes.size()));
                if (wrote > 0) {
                    bytes.remove_prefix(static_cast<size_t>(wrote));
                    continue;
                }
                const int error = SSL_get_error(ssl_.get(), wrote);
                if (error == SSL_ERROR_WANT_READ || error == SSL_ERROR_WANT_WRITE) {
                    continue;
                }
                return std::unexpected("Couldn't reach YouTube: " + tls_text());
            }
            const ssize_t wrote = ::send(socket_.fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
            if (wrote > 0) {
                bytes.remove_prefix(static_cast<size_t>(wrote));
            } else if (errno != EINTR && errno != EAGAIN) {
                return std::unexpected("Couldn't reach YouTube: " + system_text(errno));
            }
        }
        return {};
    }

    enum class Read { Data, Nothing, End, Error };
    // One read of at most 16 KiB into `buffer`.
    Read read(std::string& buffer, std::string& error) {
        char bytes[read_size];
        if (ssl_) {
            const int got = SSL_read(ssl_.get(), bytes, sizeof bytes);
            if (got > 0) {
                buffer.assign(bytes, static_cast<size_t>(got));
                return Read::Data;
            }
            const int kind = SSL_get_error(ssl_.get(), got);
            if (kind == SSL_ERROR_ZERO_RETURN) {
                return Read::End;
            }
            if (kind == SSL_ERROR_WANT_READ || kind == SSL_ERROR_WANT_WRITE ||
                (kind == SSL_ERROR_SYSCALL && (errno == EAGAIN || errno == EWOULDBLOCK))) {
                ERR_clear_error();
                return Read::Nothing;
            }
            if (kind == SSL_ERROR_SYSCALL && errno == 0) {
                return Read::End;
            }
            error = "Lost YouTube's chat stream: " + tls_text();
            return Read::Error;
        }
        const ssize_t got = ::recv(socket_.fd, bytes, sizeof bytes, 0);
        if (got > 0) {
            buffer.assign(bytes, static_cast<size_t>(got));
            return Read::Data;
        }
        if (got == 0 || errno == ESHUTDOWN) {
            return Read::End;
        }
        if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) {
            return Read::Nothing;
        }
        error = "Lost YouTube's chat stream: " + system_text(errno);
        return Read::Error;
    }

    ~Connection() {
        if (ssl_) {
            SSL_shutdown(ssl_.get());
        }
    }

  private:
    Socket socket_;  // closed after the TLS stream
    std::shared_ptr<SSL_CTX> context_;
    std::unique_ptr<SSL, SslFree> ssl_;
};

std::optional<uint64_t> read_unsigned(std::string_view text, int base) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || text.front() == '+' || text.front() == '-') {
        return std::nullopt;
    }
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint16_t> status_of(std::string_view head) {
    size_t pos = head.find_first_not_of(" \t\r\n");
    pos = pos == std::string_view::npos ? pos : head.find_first_of(" \t\r\n", pos);
    pos = pos == std::string_view::npos ? pos : head.find_first_not_of(" \t\r\n", pos);
    if (pos == std::string_view::npos) {
        return std::nullopt;
    }
    const size_t end = head.find_first_of(" \t\r\n", pos);
    const auto value = read_unsigned(head.substr(pos, end - pos), 10);
    if (!value || *value > 65535 || head[pos] == '+') {
        return std::nullopt;
    }
    return static_cast<uint16_t>(*value);
}

}  // namespace

std::optional<std::string> find_header(std::string_view head, std::string_view name) {
    while (!head.empty()) {
        const size_t end = head.find('\n');
        std::string_view line = head.substr(0, end);
        head = end == std::string_view::npos ? std::string_view() : head.substr(end + 1);
        if (line.ends_with('\r')) {
            line.remove_suffix(1);
        }
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        if (equal_ignoring_ascii_case(ascii_trimmed(line.substr(0, colon)), name)) {
            return ascii_lowered(ascii_trimmed(line.substr(colon + 1)));
        }
    }
    return std::nullopt;
}

std::optional<uint64_t> parse_content_length(std::string_view text) { return read_unsigned(text, 10); }

bool is_chunked(std::string_view value) {
    return ascii_lowered(value).find("chunked") != std::string::npos;
}

std::expected<std::string, std::string> ChunkDecoder::feed(std::string_view bytes) {
    pending_.append(bytes);
    std::string out;
    while (!finished_ && pending_.size() > 1) {
        const size_t line_end = pending_.find("\r\n");
        if (line_end == std::string::npos) {
            if (pending_.size() > chat_stream_head_limit) {
                return std::unexpected(std::string(broken_chunk_text));
            }
            break;
        }
        std::string_view line = std::string_view(pending_).substr(0, line_end);
        line = ascii_trimmed(line.substr(0, line.find(';')));
        const std::optional<uint64_t> size = read_unsigned(line, 16);
        if (!size) {
            return std::unexpected(std::string(broken_chunk_text));
        }
        if (*size == 0) {
            finished_ = true;
            break;
        }
        if (*size > chat_stream_object_limit) {
            return std::unexpected(std::string(too_large_text));
        }
        const size_t whole = line_end + 2 + static_cast<size_t>(*size) + 2;
        if (pending_.size() < whole) {
            break;
        }
        out.append(pending_, line_end + 2, static_cast<size_t>(*size));
        pending_.erase(0, whole);
    }
    return out;
}

std::optional<std::vector<json::Value>> JsonObjectSplitter::feed(std::string_view bytes) {
    pending_.append(bytes);
    std::vector<json::Value> values;
    for (; scan_ < pending_.size(); ++scan_) {
        const char c = pending_[scan_];
        if (depth_ == 0) {
            if (c == '{') {
                depth_ = 1;
                start_ = scan_;
            }
            continue;
        }
        if (in_string_) {
            if (escaped_) {
                escaped_ = false;
            } else if (c == '\\') {
                escaped_ = true;
            } else if (c == '"') {
                in_string_ = false;
            }
            continue;
        }
        if (c == '"') {
            in_string_ = true;
        } else if (c == '{' || c == '[') {
            ++depth_;
        } else if (c == '}' || c == ']') {
            if (--depth_ == 0) {
                auto value = json::parse_json_value(
                    std::string_view(pending_).substr(start_, scan_ + 1 - start_));
                if (value) {
                    values.push_back(std::move(*value));
                }
            }
        }
    }
    const size_t keep_from = depth_ == 0 ? pending_.size() : start_;
    pending_.erase(0, keep_from);
    scan_ -= keep_from;
    start_ = 0;
    if (pending_.size() > chat_stream_object_limit) {
        return std::nullopt;
    }
    return values;
}

StreamOutcome read_chat_stream(std::string_view api_base, std::string_view path,
                               const std::string& access_token,
                               std::chrono::milliseconds quiet_limit, const StopFlag& stop,
                               const ChatObjectHandler& on_object, const ApiRoad& road) {
    auto target = split_address(api_address(api_base, path));
    if (!target) {
        return Failed{target.error()};
    }
    Connection connection;
    if (auto opened = connection.open(*target, road, stop); !opened) {
        return Failed{opened.error()};
    }
    const bool default_port = target->port == (target->tls ? 443 : 80);
    const std::string host = default_port ? target->host
                                          : target->host + ":" + std::to_string(target->port);
    const std::string request = "GET " + target->path + " HTTP/1.1\r\nHost: " + host +
                                "\r\nAuthorization: Bearer " + access_token +
                                "\r\nAccept: application/json\r\nUser-Agent: TandraStudio\r\n"
                                "Connection: close\r\n\r\n";
    if (auto wrote = connection.write_all(request, stop); !wrote) {
        return Failed{wrote.error()};
    }

    using Read = Connection::Read;
    std::string head;
    std::string bytes;
    std::string error;
    const auto asked = Clock::now();
    size_t head_end = std::string::npos;
    while ((head_end = head.find("\r\n\r\n")) == std::string::npos) {
        if (head.size() > chat_stream_head_limit) {
            return Failed{"YouTube's answer head was too long"};
        }
        if (stop_requested(stop)) {
            return Stopped{};
        }
        switch (connection.read(bytes, error)) {
            case Read::Data:
                head += bytes;
                break;
            case Read::Nothing:
                if (Clock::now() - asked > chat_stream_answer_wait) {
                    return Failed{"YouTube didn't answer"};
                }
                break;
            case Read::End:
                return Failed{"YouTube closed the chat stream before answering"};
            case Read::Error:
                return Failed{error};
        }
    }
    std::string pending = head.substr(head_end + 4);
    head.resize(head_end + 4);
    const std::optional<uint16_t> status = status_of(head);
    if (!status) {
        return Failed{"YouTube's answer wasn't HTTP"};
    }
    const bool success = *status >= 200 && *status <= 299;
    const std::optional<std::string> coding = find_header(head, "transfer-encoding");
    const bool chunked = coding && is_chunked(*coding);
    std::optional<uint64_t> remaining;
    if (!chunked) {
        if (auto length = find_header(head, "content-length")) {
            remaining = parse_content_length(*length);
        }
    }

    ChunkDecoder chunks;
    JsonObjectSplitter splitter;
    std::optional<json::Value> kept_error;
    std::string error_body;
    auto silent_since = Clock::now();
    bool complete = remaining && *remaining == 0;
    while (!complete) {
        if (!pending.empty()) {
            std::string taken;
            if (chunked) {
                auto decoded = chunks.feed(pending);
                if (!decoded) {
                    return Failed{decoded.error()};
                }
                taken = std::move(*decoded);
            } else {
                taken = std::move(pending);
            }
            pending.clear();
            if (remaining) {
                if (taken.size() > *remaining) {
                    taken.resize(static_cast<size_t>(*remaining));
                }
                *remaining -= taken.size();
            }
            if (success) {
                auto values = splitter.feed(taken);
                if (!values) {
                    return Failed{std::string(too_large_text)};
                }
                for (json::Value& value : *values) {
                    if (value.is_object() && value.find("error") != nullptr) {
                        kept_error = std::move(value);
                    } else {
                        on_object(value);
                    }
                }
            } else if (error_body.size() < chat_stream_error_body_limit) {
                error_body += taken;
            }
            if (chunks.finished() || (remaining && *remaining == 0)) {
                break;
            }
        }
        if (stop_requested(stop)) {
            return Stopped{};
        }
        switch (connection.read(bytes, error)) {
            case Read::Data:
                silent_since = Clock::now();
                pending = std::move(bytes);
                bytes.clear();
                break;
            case Read::End:
                complete = true;
                break;
            case Read::Nothing:
                if (Clock::now() - silent_since > quiet_limit) {
                    return Failed{"YouTube's chat stream went quiet"};
                }
                break;
            case Read::Error:
                return Failed{error};
        }
    }
    if (success) {
        return Finished{std::move(kept_error)};
    }
    auto body = json::parse_json_value(error_body);
    return BadStatus{*status, body ? std::move(*body) : json::Value()};
}

}  // namespace tandra::chat
