// The server side, in the same fashion as the client: asynchronous operations driven on the
// owner's thread in slices of at most 50 ms, one read pending across calls of read_for. The
// stream's own code, plain or TLS, is in units of its own behind ws_server_stream.h; what is
// done over an open stream is shared with the client (ws_stream.cpp).

#include "net/ws/ws_server.h"

#include <sys/socket.h>
#include <unistd.h>


#include "base/ascii.h"
#include "net/ws/ws_server_stream.h"

namespace tandra::net {

std::optional<std::string_view> WsUpgradeRequest::header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (equal_ignoring_ascii_case(key, name)) {
            return std::string_view(value);
        }
    }
    return std::nullopt;
}

std::vector<std::string_view> WsUpgradeRequest::headers_named(std::string_view name) const {
    std::vector<std::string_view> found;
    for (const auto& [key, value] : headers) {
        if (equal_ignoring_ascii_case(key, name)) {
            found.emplace_back(value);
        }
    }
    return found;
}

// The link's loop, a base, outlives the stream.
struct WsServerConnection::State : ws_stream::Link {
    std::unique_ptr<ws_stream::ServerStream> stream;
    WsServerOptions options;
};

std::expected<WsServerConnection, WsAcceptError> WsServerConnection::accept(
    int socket, const WsAdmission& admission, const WsServerOptions& options, ssl_ctx_st* tls) {
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        ::close(socket);
        return ws_stream::accept_failed("not a connected socket");
    }
    auto state = std::make_unique<State>();
    state->options = options;
    using tcp = boost::asio::ip::tcp;
    tcp::socket adopted(state->io);
    boost::beast::error_code ec;
    adopted.assign(local.ss_family == AF_INET6 ? tcp::v6() : tcp::v4(), socket, ec);
    if (ec) {
        ::close(socket);
        return ws_stream::accept_failed("not a connected socket: " + ec.message());
    }
    const auto deadline = ws_stream::Clock::now() + options.handshake_time_limit;
    state->stream = tls != nullptr ? ws_stream::make_tls_server_stream(std::move(adopted), tls)
                                   : ws_stream::make_plain_server_stream(std::move(adopted));
    auto upgraded = state->stream->upgrade(*state, admission, options, deadline);
    if (!upgraded) {
        return std::unexpected(std::move(upgraded).error());
    }
    state->open = true;
    return WsServerConnection(std::move(state));
}

WsServerConnection::WsServerConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}
WsServerConnection::WsServerConnection(WsServerConnection&&) noexcept = default;
WsServerConnection& WsServerConnection::operator=(WsServerConnection&&) noexcept = default;
WsServerConnection::~WsServerConnection() = default;

bool WsServerConnection::is_open() const {
    return state_ != nullptr && state_->open;
}

Result<std::optional<WsMessage>> WsServerConnection::read_for(std::chrono::milliseconds wait) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    return ws_stream::read_message(*state_, *state_->stream, wait);
}

Result<void> WsServerConnection::send_text(std::string_view text) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    return ws_stream::send_message(*state_, *state_->stream, true, text,
                                   state_->options.send_time_limit);
}

Result<void> WsServerConnection::send_binary(std::span<const uint8_t> bytes) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ws_stream::send_message(*state_, *state_->stream, false, data,
                                   state_->options.send_time_limit);
}

Result<void> WsServerConnection::send_ping() {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    return ws_stream::send_ping(*state_, *state_->stream, {}, state_->options.send_time_limit);
}

void WsServerConnection::close(std::optional<uint16_t> code, std::string_view reason) {
    if (state_ == nullptr) {
        return;
    }
    ws_stream::close_stream(*state_, *state_->stream, code, reason);
    state_.reset();
}

}  // namespace tandra::net
