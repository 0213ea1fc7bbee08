// The only unit that reads Beast's and Asio's headers. Every operation is started asynchronously
// and the connection's own io_context is run on the caller's thread in slices of at most 50 ms
// until the operation completes, its time runs out or the stop flag is set; nothing runs on
// another thread. One read stays pending across calls of read_for, so a read that did not finish
// in time loses nothing.

#include "net/ws/ws_connection.h"

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <charconv>
#include <deque>
#include <variant>

#include "base/ascii.h"

namespace tandra::net {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// Asio's own socket and TLS stream: Beast's timed and write-coalescing wrappers would double
// what this unit instantiates, and every wait here is bounded by the driving loop anyway.
using PlainStream = websocket::stream<tcp::socket>;
using SecureStream = websocket::stream<asio::ssl::stream<tcp::socket>>;

constexpr auto slice = std::chrono::milliseconds(50);
constexpr auto send_time_limit = std::chrono::seconds(10);
constexpr auto close_wait = std::chrono::seconds(1);

bool stop_set(const std::atomic<bool>* stop) {
    return stop != nullptr && stop->load(std::memory_order_relaxed);
}

// Runs `io` until `done()`, the deadline or the stop flag; true when done.
template <typename Done>
bool drive(asio::io_context& io, Done done, Clock::time_point deadline,
           const std::atomic<bool>* stop = nullptr) {
    while (!done()) {
        const auto now = Clock::now();
        if (now >= deadline || stop_set(stop)) {
            return false;
        }
        if (io.stopped()) {
            io.restart();
        }
        const auto wait = std::min<Clock::duration>(deadline - now, slice);
        if (io.run_one_for(wait) == 0 && io.stopped() && !done()) {
            return false;  // nothing left to run: the operation cannot complete
        }
    }
    return true;
}

std::optional<std::string> resolve_override(const std::vector<std::string>& entries,
                                            std::string_view host, uint16_t port) {
    for (const std::string& entry : entries) {
        const size_t first = entry.find(':');
        const size_t second = entry.find(':', first == std::string::npos ? first : first + 1);
        if (first == std::string::npos || second == std::string::npos) {
            continue;
        }
        const std::string_view name(entry.data(), first);
        const std::string_view number(entry.data() + first + 1, second - first - 1);
        uint16_t entry_port = 0;
        const auto [end, ec] =
            std::from_chars(number.data(), number.data() + number.size(), entry_port);
        if (ec == std::errc{} && end == number.data() + number.size() && entry_port == port &&
            equal_ignoring_ascii_case(name, host)) {
            return entry.substr(second + 1);
        }
    }
    return std::nullopt;
}

std::string host_header(const WsAddress& address) {
    const uint16_t usual = address.secure ? 443 : 80;
    return address.port == usual ? address.host
                                 : address.host + ":" + std::to_string(address.port);
}

// Where a redirect's Location points, as a WebSocket address.
std::optional<std::string> redirect_target(const WsAddress& from, std::string_view location) {
    const auto starts = [&](std::string_view prefix) {
        return location.size() >= prefix.size() &&
               equal_ignoring_ascii_case(location.substr(0, prefix.size()), prefix);
    };
    if (starts("ws://") || starts("wss://")) {
        return std::string(location);
    }
    if (starts("http://")) {
        return "ws://" + std::string(location.substr(7));
    }
    if (starts("https://")) {
        return "wss://" + std::string(location.substr(8));
    }
    if (starts("/")) {
        return std::string(from.secure ? "wss://" : "ws://") + host_header(from) +
               std::string(location);
    }
    return std::nullopt;
}

struct Refusal {
    unsigned status = 0;
    std::string reason;
    std::optional<std::string> location;
};

}  // namespace

struct WsConnection::State {
    asio::io_context io;
    std::optional<asio::ssl::context> tls;  // before the stream, which refers to it
    std::variant<std::monostate, std::unique_ptr<PlainStream>, std::unique_ptr<SecureStream>>
        stream;
    std::string url;
    bool open = false;

    beast::flat_buffer buffer;
    bool reading = false;
    bool read_done = false;
    beast::error_code read_error;
    std::deque<WsMessage> controls;  // pings and pongs that came while a read was pending
    bool peer_closed = false;        // the server's close frame came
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

namespace {

using State = WsConnection::State;

template <typename Stream>
void prepare_stream(Stream& ws, State& state, const WsOptions& options) {
    ws.set_option(websocket::stream_base::decorator([options](websocket::request_type& request) {
        request.set(http::field::user_agent, options.user_agent);
        for (const auto& [name, value] : options.headers) {
            request.set(name, value);
        }
    }));
    ws.read_message_max(options.max_message_size);
    ws.control_callback([&state](websocket::frame_type kind, beast::string_view payload) {
        if (kind == websocket::frame_type::close) {
            // The pending read reports it; its own end may be a failure of the closing
            // handshake that follows (a server that drops the connection at once).
            state.peer_closed = true;
            return;
        }
        WsMessage message;
        message.frame = kind == websocket::frame_type::ping ? WsFrame::ping : WsFrame::pong;
        message.data = std::string(payload);
        state.controls.push_back(std::move(message));
    });
}

// One opening attempt to `address`: TCP, TLS and the upgrade. A refusal answer is returned so
// that the caller can follow a redirect.
std::expected<std::unique_ptr<State>, std::variant<WsConnectError, Refusal>> open_once(
    const WsAddress& address, const WsOptions& options, Clock::time_point deadline) {
    auto state = std::make_unique<State>();
    using Failure = std::variant<WsConnectError, Refusal>;
    const auto failed = [](std::string message) {
        return std::unexpected(Failure(WsConnectError{std::move(message), std::nullopt}));
    };
    const auto out_of_time = [&]() {
        return failed(stop_set(options.stop) ? "stopped" : "the connection timed out");
    };

    tcp::resolver::results_type endpoints;
    beast::error_code ec;
    const std::string port_text = std::to_string(address.port);
    if (auto fixed = resolve_override(options.resolve, address.host, address.port)) {
        const auto ip = asio::ip::make_address(*fixed, ec);
        if (ec) {
            return failed("the fixed address " + *fixed + " is not valid");
        }
        endpoints = tcp::resolver::results_type::create(tcp::endpoint(ip, address.port),
                                                        address.host, port_text);
    } else {
        tcp::resolver resolver(state->io);
        bool done = false;
        resolver.async_resolve(address.host, port_text,
                               [&](beast::error_code error, tcp::resolver::results_type found) {
                                   ec = error;
                                   endpoints = std::move(found);
                                   done = true;
                               });
        if (!drive(state->io, [&] { return done; }, deadline, options.stop)) {
            resolver.cancel();
            return out_of_time();
        }
        if (ec) {
            return failed("couldn't find " + address.host + ": " + ec.message());
        }
    }

    const auto upgrade = [&](auto& ws) -> std::expected<void, Failure> {
        bool done = false;
        asio::async_connect(
            beast::get_lowest_layer(ws), endpoints,
            [&](beast::error_code error, const tcp::endpoint&) {
                ec = error;
                done = true;
            });
        if (!drive(state->io, [&] { return done; }, deadline, options.stop)) {
            return out_of_time();
        }
        if (ec) {
            return failed(ec.message());
        }
        if constexpr (std::is_same_v<std::decay_t<decltype(ws)>, SecureStream>) {
            auto& tls_stream = ws.next_layer();
            if (SSL_set_tlsext_host_name(tls_stream.native_handle(), address.host.c_str()) != 1) {
                return failed("the TLS layer refused the host name");
            }
            tls_stream.set_verify_callback(asio::ssl::host_name_verification(address.host));
            done = false;
            tls_stream.async_handshake(asio::ssl::stream_base::client, [&](beast::error_code e) {
                ec = e;
                done = true;
            });
            if (!drive(state->io, [&] { return done; }, deadline, options.stop)) {
                return out_of_time();
            }
            if (ec) {
                return failed("the secure connection failed: " + ec.message());
            }
        }
        prepare_stream(ws, *state, options);
        websocket::response_type answer;
        done = false;
        ws.async_handshake(answer, host_header(address), address.target,
                           [&](beast::error_code e) {
                               ec = e;
                               done = true;
                           });
        if (!drive(state->io, [&] { return done; }, deadline, options.stop)) {
            return out_of_time();
        }
        if (ec == websocket::error::upgrade_declined ||
            (ec && answer.result_int() != 0 && answer.result_int() != 101)) {
            Refusal refusal;
            refusal.status = answer.result_int();
            refusal.reason = std::string(answer.reason());
            if (auto where = answer.find(http::field::location); where != answer.end()) {
                refusal.location = std::string(where->value());
            }
            return std::unexpected(Failure(std::move(refusal)));
        }
        if (ec) {
            return failed(ec.message());
        }
        return {};
    };

    std::expected<void, Failure> upgraded;
    if (address.secure) {
        state->tls.emplace(asio::ssl::context::tls_client);
        if (options.ca_file.empty()) {
            state->tls->set_default_verify_paths(ec);
        } else {
            state->tls->load_verify_file(options.ca_file, ec);
        }
        if (ec) {
            return failed("couldn't read the trusted certificates: " + ec.message());
        }
        state->tls->set_verify_mode(asio::ssl::verify_peer);
        auto stream = std::make_unique<SecureStream>(state->io, *state->tls);
        upgraded = upgrade(*stream);
        state->stream = std::move(stream);
    } else {
        auto stream = std::make_unique<PlainStream>(state->io);
        upgraded = upgrade(*stream);
        state->stream = std::move(stream);
    }
    if (!upgraded) {
        return std::unexpected(std::move(upgraded).error());
    }
    state->open = true;
    return state;
}

}  // namespace

// The address itself stays out of the text: its query may carry a token.
constexpr std::string_view not_ws_address = "not a WebSocket address";

Result<WsAddress> parse_ws_address(std::string_view url) {
    WsAddress address;
    std::string_view rest;
    if (url.size() >= 5 && equal_ignoring_ascii_case(url.substr(0, 5), "ws://")) {
        rest = url.substr(5);
    } else if (url.size() >= 6 && equal_ignoring_ascii_case(url.substr(0, 6), "wss://")) {
        address.secure = true;
        rest = url.substr(6);
    } else {
        return fail(std::string(not_ws_address));
    }
    const size_t path_at = rest.find_first_of("/?#");
    std::string_view authority = rest.substr(0, path_at);
    std::string_view target = path_at == std::string_view::npos ? "" : rest.substr(path_at);
    if (const size_t hash = target.find('#'); hash != std::string_view::npos) {
        target = target.substr(0, hash);
    }
    address.target = target.empty() || target.front() != '/' ? "/" + std::string(target)
                                                               : std::string(target);
    if (authority.find('@') != std::string_view::npos) {
        return fail(std::string(not_ws_address));  // no user name or password
    }
    address.port = address.secure ? 443 : 80;
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return fail(std::string(not_ws_address));
        }
        address.host = std::string(authority.substr(1, close - 1));
        authority = authority.substr(close + 1);
        if (!authority.empty() && authority.front() != ':') {
            return fail(std::string(not_ws_address));
        }
    } else {
        const size_t colon = authority.find(':');
        address.host = std::string(authority.substr(0, colon));
        authority = colon == std::string_view::npos ? "" : authority.substr(colon);
    }
    if (!authority.empty()) {
        const std::string_view number = authority.substr(1);
        const auto [end, ec] =
            std::from_chars(number.data(), number.data() + number.size(), address.port);
        if (number.empty() || ec != std::errc{} || end != number.data() + number.size() ||
            address.port == 0) {
            return fail(std::string(not_ws_address));
        }
    }
    if (address.host.empty()) {
        return fail(std::string(not_ws_address));
    }
    return address;
}

std::expected<WsConnection, WsConnectError> WsConnection::connect(std::string_view url,
                                                                  const WsOptions& options) {
    const auto deadline = Clock::now() + options.connect_time_limit;
    std::string current(url);
    for (int redirects = 0;; ++redirects) {
        auto address = parse_ws_address(current);
        if (!address) {
            return std::unexpected(WsConnectError{address.error().message, std::nullopt});
        }
        auto opened = open_once(*address, options, deadline);
        if (opened) {
            (*opened)->url = current;
            return WsConnection(std::move(*opened));
        }
        if (auto* error = std::get_if<WsConnectError>(&opened.error())) {
            return std::unexpected(std::move(*error));
        }
        const Refusal& refusal = std::get<Refusal>(opened.error());
        const bool redirect = refusal.status == 301 || refusal.status == 302 ||
                              refusal.status == 303 || refusal.status == 307 ||
                              refusal.status == 308;
        if (redirect && refusal.location) {
            if (redirects >= options.max_redirects) {
                return std::unexpected(WsConnectError{"too many redirects", refusal.status});
            }
            if (auto next = redirect_target(*address, *refusal.location)) {
                current = std::move(*next);
                continue;
            }
        }
        std::string message = "the server answered " + std::to_string(refusal.status);
        if (!refusal.reason.empty()) {
            message += " " + refusal.reason;
        }
        return std::unexpected(WsConnectError{std::move(message), refusal.status});
    }
}

WsConnection::WsConnection(std::unique_ptr<State> state) : state_(std::move(state)) {}
WsConnection::WsConnection(WsConnection&&) noexcept = default;
WsConnection& WsConnection::operator=(WsConnection&&) noexcept = default;
WsConnection::~WsConnection() = default;

bool WsConnection::is_open() const { return state_ != nullptr && state_->open; }

const std::string& WsConnection::url() const {
    static const std::string none;
    return state_ != nullptr ? state_->url : none;
}

Result<std::optional<WsMessage>> WsConnection::read_for(std::chrono::milliseconds wait) {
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
            ws.async_read(s.buffer, [&s](beast::error_code ec, size_t) {
                s.read_error = ec;
                s.read_done = true;
            });
        });
    }
    drive(s.io, [&] { return s.read_done || !s.controls.empty(); }, Clock::now() + wait);
    if (!s.controls.empty()) {
        return take_control();
    }
    if (!s.read_done) {
        return std::optional<WsMessage>();
    }
    s.reading = false;
    s.read_done = false;
    if (s.read_error == websocket::error::closed || (s.read_error && s.peer_closed)) {
        s.open = false;
        WsMessage message;
        message.frame = WsFrame::close;
        s.with_stream([&](auto& ws) {
            const websocket::close_reason& reason = ws.reason();
            if (reason.code != websocket::close_code::none) {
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
    s.with_stream([&](auto& ws) { message.frame = ws.got_text() ? WsFrame::text : WsFrame::binary; });
    message.data = beast::buffers_to_string(s.buffer.data());
    s.buffer.consume(s.buffer.size());
    return std::optional<WsMessage>(std::move(message));
}

namespace {

// Runs one write-side operation started by `start` to its end within the send time limit.
template <typename Start>
Result<void> finish_write(State& s, Start start) {
    if (!s.open) {
        return fail(std::string(ws_not_open));
    }
    bool done = false;
    beast::error_code ec;
    s.with_stream([&](auto& ws) { start(ws, [&](beast::error_code e, auto&&...) {
                                      ec = e;
                                      done = true;
                                  }); });
    if (!drive(s.io, [&] { return done; }, Clock::now() + send_time_limit)) {
        s.open = false;
        s.with_stream([](auto& ws) { beast::get_lowest_layer(ws).close(); });
        drive(s.io, [&] { return done; }, Clock::now() + close_wait);
        return fail("sending timed out");
    }
    if (ec) {
        s.open = false;
        return fail(ec.message());
    }
    return {};
}

}  // namespace

Result<void> WsConnection::send_text(std::string_view text) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    State& s = *state_;
    s.outgoing.assign(text);
    return finish_write(s, [&s](auto& ws, auto handler) {
        ws.text(true);
        ws.async_write(asio::buffer(s.outgoing), std::move(handler));
    });
}

Result<void> WsConnection::send_binary(std::span<const uint8_t> bytes) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    State& s = *state_;
    s.outgoing.assign(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return finish_write(s, [&s](auto& ws, auto handler) {
        ws.binary(true);
        ws.async_write(asio::buffer(s.outgoing), std::move(handler));
    });
}

Result<void> WsConnection::ping(std::string_view payload) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    websocket::ping_data data;
    data.assign(payload.data(), std::min(payload.size(), data.max_size()));
    return finish_write(*state_, [&data](auto& ws, auto handler) {
        ws.async_ping(data, std::move(handler));
    });
}

void WsConnection::close() {
    if (state_ == nullptr) {
        return;
    }
    State& s = *state_;
    if (s.open) {
        s.open = false;
        bool done = false;
        s.with_stream([&](auto& ws) {
            ws.async_close(websocket::close_reason{}, [&](beast::error_code) { done = true; });
        });
        drive(s.io, [&] { return done; }, Clock::now() + close_wait);
    }
    state_.reset();
}

}  // namespace tandra::net
