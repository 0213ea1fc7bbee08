// The server side, in the same fashion as the client: asynchronous operations driven on the
// owner's thread in slices of at most 50 ms, one read pending across calls of read_for. Its
// helpers live in a namespace of their own, as the client's unit may share a batch with it.

#include "net/ws/ws_server.h"

#include <openssl/ssl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <variant>

#include "base/ascii.h"

namespace tandra::net {

namespace server_side {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

using PlainStream = websocket::stream<tcp::socket>;
using SecureStream = websocket::stream<asio::ssl::stream<tcp::socket>>;

constexpr auto slice = std::chrono::milliseconds(50);
constexpr auto close_wait = std::chrono::seconds(1);
constexpr size_t request_header_limit = 16 * 1024;
constexpr size_t write_buffer_size = 128 * 1024;

template <typename Done>
bool drive(asio::io_context& io, Done done, Clock::time_point deadline) {
    while (!done()) {
        const auto now = Clock::now();
        if (now >= deadline) {
            return false;
        }
        if (io.stopped()) {
            io.restart();
        }
        const auto wait = std::min<Clock::duration>(deadline - now, slice);
        if (io.run_one_for(wait) == 0 && io.stopped() && !done()) {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace server_side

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

struct WsServerConnection::State {
    server_side::asio::io_context io;
    std::optional<server_side::asio::ssl::context> tls;  // before the stream, which refers to it
    std::variant<std::monostate, std::unique_ptr<server_side::PlainStream>,
                 std::unique_ptr<server_side::SecureStream>>
        stream;
    WsServerOptions options;
    bool open = false;

    server_side::beast::flat_buffer buffer;
    bool reading = false;
    bool read_done = false;
    server_side::beast::error_code read_error;
    std::deque<WsMessage> controls;
    bool peer_closed = false;
    std::string outgoing;

    template <typename F>
    void with_stream(F&& f) {
        std::visit(
            [&](auto& held) {
                if constexpr (!std::is_same_v<std::decay_t<decltype(held)>, std::monostate>) {
                    f(*held);
                }
            },
            stream);
    }
};

namespace server_side {
namespace {

using State = WsServerConnection::State;

std::unexpected<WsAcceptError> refused(std::string message,
                                       std::optional<unsigned> status = std::nullopt) {
    return std::unexpected(WsAcceptError{std::move(message), status});
}

// The checks of a WebSocket upgrade that, failed, get no answer at all.
bool is_good_upgrade(const websocket::request_type& request) {
    if (request.method() != http::verb::get || request.version() != 11 ||
        !websocket::is_upgrade(request)) {
        return false;
    }
    const auto version = request.find(http::field::sec_websocket_version);
    const auto key = request.find(http::field::sec_websocket_key);
    return version != request.end() && version->value() == "13" && key != request.end() &&
           !key->value().empty();
}

template <typename Stream>
std::expected<void, WsAcceptError> upgrade(Stream& ws, State& state, const WsAdmission& admission,
                                           Clock::time_point deadline) {
    beast::error_code ec;
    bool done = false;
    auto& transport = ws.next_layer();
    if constexpr (std::is_same_v<Stream, SecureStream>) {
        transport.async_handshake(asio::ssl::stream_base::server, [&](beast::error_code e) {
            ec = e;
            done = true;
        });
        if (!drive(
                state.io, [&] { return done; }, deadline)) {
            return refused("the secure connection timed out");
        }
        if (ec) {
            return refused("the secure connection failed: " + ec.message());
        }
    }

    http::request_parser<http::empty_body> parser;
    parser.header_limit(request_header_limit);
    done = false;
    http::async_read(transport, state.buffer, parser, [&](beast::error_code e, size_t) {
        ec = e;
        done = true;
    });
    if (!drive(
            state.io, [&] { return done; }, deadline)) {
        return refused("the opening request timed out");
    }
    if (ec) {
        return refused("a broken opening request: " + ec.message());
    }
    if (state.buffer.size() != 0) {
        return refused("bytes came after the opening request");
    }
    websocket::request_type request = parser.release();
    if (!is_good_upgrade(request)) {
        return refused("not a WebSocket opening request");
    }

    WsUpgradeRequest shown;
    shown.target = std::string(request.target());
    for (const auto& field : request) {
        shown.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    auto decided = admission(shown);
    if (!decided) {
        http::response<http::string_body> answer{static_cast<http::status>(decided.error().status),
                                                 11};
        answer.body() = decided.error().body;
        answer.prepare_payload();
        done = false;
        http::async_write(transport, answer, [&](beast::error_code e, size_t) {
            ec = e;
            done = true;
        });
        drive(
            state.io, [&] { return done; }, deadline);
        if constexpr (std::is_same_v<Stream, SecureStream>) {
            done = false;
            transport.async_shutdown([&](beast::error_code) { done = true; });
            drive(
                state.io, [&] { return done; }, std::min(deadline, Clock::now() + close_wait));
        }
        return refused("refused with " + std::to_string(decided.error().status),
                       decided.error().status);
    }

    const std::optional<std::string> subprotocol = decided->subprotocol;
    ws.set_option(websocket::stream_base::decorator([subprotocol](websocket::response_type& r) {
        r.set(http::field::server, "Tandra Studio");
        if (subprotocol) {
            r.set(http::field::sec_websocket_protocol, *subprotocol);
        }
    }));
    ws.read_message_max(state.options.max_message_size);
    ws.write_buffer_bytes(write_buffer_size);
    ws.control_callback([&state](websocket::frame_type kind, beast::string_view payload) {
        if (kind == websocket::frame_type::close) {
            state.peer_closed = true;
            return;
        }
        WsMessage message;
        message.frame = kind == websocket::frame_type::ping ? WsFrame::ping : WsFrame::pong;
        message.data = std::string(payload);
        state.controls.push_back(std::move(message));
    });
    done = false;
    ws.async_accept(request, [&](beast::error_code e) {
        ec = e;
        done = true;
    });
    if (!drive(
            state.io, [&] { return done; }, deadline)) {
        return refused("the opening answer timed out");
    }
    if (ec) {
        return refused("the opening failed: " + ec.message());
    }
    return {};
}

template <typename Start>
Result<void> finish_write(State& s, Start start) {
    if (!s.open) {
        return fail(std::string(ws_not_open));
    }
    bool done = false;
    beast::error_code ec;
    s.with_stream([&](auto& ws) {
        start(ws, [&](beast::error_code e, auto&&...) {
            ec = e;
            done = true;
        });
    });
    if (!drive(
            s.io, [&] { return done; }, Clock::now() + s.options.send_time_limit)) {
        s.open = false;
        s.with_stream([](auto& ws) { beast::get_lowest_layer(ws).close(); });
        drive(
            s.io, [&] { return done; }, Clock::now() + close_wait);
        return fail("sending timed out");
    }
    if (ec) {
        s.open = false;
        return fail(ec.message());
    }
    return {};
}

}  // namespace
}  // namespace server_side

std::expected<WsServerConnection, WsAcceptError> WsServerConnection::accept(
    int socket, const WsAdmission& admission, const WsServerOptions& options, ssl_ctx_st* tls) {
    namespace ss = server_side;
    sockaddr_storage local{};
    socklen_t length = sizeof local;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &length) != 0) {
        ::close(socket);
        return ss::refused("not a connected socket");
    }
    auto state = std::make_unique<State>();
    state->options = options;
    ss::tcp::socket adopted(state->io);
    ss::beast::error_code ec;
    adopted.assign(local.ss_family == AF_INET6 ? ss::tcp::v6() : ss::tcp::v4(), socket, ec);
    if (ec) {
        ::close(socket);
        return ss::refused("not a connected socket: " + ec.message());
    }
    const auto deadline = ss::Clock::now() + options.handshake_time_limit;
    std::expected<void, WsAcceptError> upgraded;
    if (tls != nullptr) {
        SSL_CTX_up_ref(tls);  // the context below releases its reference
        state->tls.emplace(tls);
        auto stream = std::make_unique<ss::SecureStream>(std::move(adopted), *state->tls);
        upgraded = ss::upgrade(*stream, *state, admission, deadline);
        state->stream = std::move(stream);
    } else {
        auto stream = std::make_unique<ss::PlainStream>(std::move(adopted));
        upgraded = ss::upgrade(*stream, *state, admission, deadline);
        state->stream = std::move(stream);
    }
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
    namespace ss = server_side;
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
        s.read_done = false;
        s.with_stream([&](auto& ws) {
            ws.async_read(s.buffer, [&s](ss::beast::error_code ec, size_t) {
                s.read_error = ec;
                s.read_done = true;
            });
        });
    }
    ss::drive(
        s.io, [&] { return s.read_done || !s.controls.empty(); }, ss::Clock::now() + wait);
    if (!s.controls.empty()) {
        return take_control();
    }
    if (!s.read_done) {
        return std::optional<WsMessage>();
    }
    s.reading = false;
    s.read_done = false;
    if (s.read_error == ss::websocket::error::closed || (s.read_error && s.peer_closed)) {
        s.open = false;
        WsMessage message;
        message.frame = WsFrame::close;
        s.with_stream([&](auto& ws) {
            const ss::websocket::close_reason& reason = ws.reason();
            if (reason.code != ss::websocket::close_code::none) {
                message.close_code = static_cast<uint16_t>(reason.code);
                message.close_reason = std::string(reason.reason.data(), reason.reason.size());
            }
        });
        return std::optional<WsMessage>(std::move(message));
    }
    if (s.read_error) {
        s.open = false;
        return fail(s.read_error.message());
    }
    WsMessage message;
    s.with_stream(
        [&](auto& ws) { message.frame = ws.got_text() ? WsFrame::text : WsFrame::binary; });
    message.data = ss::beast::buffers_to_string(s.buffer.data());
    s.buffer.consume(s.buffer.size());
    return std::optional<WsMessage>(std::move(message));
}

Result<void> WsServerConnection::send_text(std::string_view text) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    State& s = *state_;
    s.outgoing.assign(text);
    return server_side::finish_write(s, [&s](auto& ws, auto handler) {
        ws.text(true);
        ws.async_write(server_side::asio::buffer(s.outgoing), std::move(handler));
    });
}

Result<void> WsServerConnection::send_binary(std::span<const uint8_t> bytes) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    State& s = *state_;
    s.outgoing.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return server_side::finish_write(s, [&s](auto& ws, auto handler) {
        ws.binary(true);
        ws.async_write(server_side::asio::buffer(s.outgoing), std::move(handler));
    });
}

Result<void> WsServerConnection::send_ping() {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    return server_side::finish_write(*state_, [](auto& ws, auto handler) {
        ws.async_ping({}, std::move(handler));
    });
}

void WsServerConnection::close(std::optional<uint16_t> code, std::string_view reason) {
    namespace ss = server_side;
    if (state_ == nullptr) {
        return;
    }
    State& s = *state_;
    if (s.open) {
        s.open = false;
        ss::websocket::close_reason why;
        if (code) {
            why.code = *code;
            why.reason.assign(reason.data(), std::min<size_t>(reason.size(), 123));
        }
        bool done = false;
        s.with_stream(
            [&](auto& ws) { ws.async_close(why, [&](ss::beast::error_code) { done = true; }); });
        ss::drive(
            s.io, [&] { return done; }, ss::Clock::now() + ss::close_wait);
    }
    state_.reset();
}

}  // namespace tandra::net
