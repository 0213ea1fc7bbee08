// The server side, in the same fashion as the client: asynchronous operations driven on the
// owner's thread in slices of at most 50 ms, one read pending across calls of read_for. The
// stream's own code, plain or TLS, is in units of its own behind ws_server_stream.h. Its
// helpers live in a namespace of their own, as the client's unit may share a batch with it.

#include "net/ws/ws_server.h"

#include <sys/socket.h>
#include <unistd.h>

#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/websocket/error.hpp>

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
    bool open = false;

    bool reading = false;
    ws_stream::Outcome read;
    std::string outgoing;
};

namespace server_side {
namespace {

using State = WsServerConnection::State;
using ws_stream::Clock;

// Runs one write-side operation started by `start` to its end within the send time limit.
template <typename Start>
Result<void> finish_write(State& s, Start start) {
    if (!s.open) {
        return fail(std::string(ws_not_open));
    }
    ws_stream::Outcome outcome;
    start(*s.stream, outcome);
    const auto done = [&] { return outcome.done; };
    if (!ws_stream::drive(s.io, done, Clock::now() + s.options.send_time_limit)) {
        s.open = false;
        s.stream->drop();
        ws_stream::drive(s.io, done, Clock::now() + ws_stream::close_wait);
        return fail("sending timed out");
    }
    if (outcome.error) {
        s.open = false;
        return fail(outcome.error.message());
    }
    return {};
}

}  // namespace
}  // namespace server_side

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
    State& s = *state_;
    const auto take_control = [&]() {
        WsMessage message = std::move(s.controls.front());
        s.controls.pop_front();
        return std::optional<WsMessage>(std::move(message));
    };
    if (!s.controls.empty()) {
        return take_control();
    }
    if (!s.open) {
        return fail(std::string(ws_not_open));
    }
    if (!s.reading) {
        s.reading = true;
        s.read = {};
        s.stream->start_read(s, s.read);
    }
    ws_stream::drive(
        s.io, [&] { return s.read.done || !s.controls.empty(); }, ws_stream::Clock::now() + wait);
    if (!s.controls.empty()) {
        return take_control();
    }
    if (!s.read.done) {
        return std::optional<WsMessage>();
    }
    s.reading = false;
    const boost::beast::error_code error = std::exchange(s.read, {}).error;
    if (error == boost::beast::websocket::error::closed || (error && s.peer_closed)) {
        s.open = false;
        WsMessage message;
        message.frame = WsFrame::close;
        if (auto reason = s.stream->close_reason()) {
            message.close_code = reason->first;
            message.close_reason = std::move(reason->second);
        }
        return std::optional<WsMessage>(std::move(message));
    }
    if (error) {
        s.open = false;
        return fail(error.message());
    }
    WsMessage message;
    message.frame = s.stream->got_text() ? WsFrame::text : WsFrame::binary;
    message.data = boost::beast::buffers_to_string(s.buffer.data());
    s.buffer.consume(s.buffer.size());
    return std::optional<WsMessage>(std::move(message));
}

Result<void> WsServerConnection::send_text(std::string_view text) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    State& s = *state_;
    s.outgoing.assign(text);
    return server_side::finish_write(s, [&s](ws_stream::Stream& ws, ws_stream::Outcome& outcome) {
        ws.start_write(true, s.outgoing, outcome);
    });
}

Result<void> WsServerConnection::send_binary(std::span<const uint8_t> bytes) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    State& s = *state_;
    s.outgoing.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return server_side::finish_write(s, [&s](ws_stream::Stream& ws, ws_stream::Outcome& outcome) {
        ws.start_write(false, s.outgoing, outcome);
    });
}

Result<void> WsServerConnection::send_ping() {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    return server_side::finish_write(
        *state_,
        [](ws_stream::Stream& ws, ws_stream::Outcome& outcome) { ws.start_ping({}, outcome); });
}

void WsServerConnection::close(std::optional<uint16_t> code, std::string_view reason) {
    if (state_ == nullptr) {
        return;
    }
    State& s = *state_;
    if (s.open) {
        s.open = false;
        ws_stream::Outcome outcome;
        s.stream->start_close(code, reason, outcome);
        ws_stream::drive(
            s.io, [&] { return outcome.done; }, ws_stream::Clock::now() + ws_stream::close_wait);
    }
    state_.reset();
}

}  // namespace tandra::net
