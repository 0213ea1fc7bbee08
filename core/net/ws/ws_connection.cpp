// Every operation is started asynchronously and the connection's own io_context is run on the
// caller's thread in slices of at most 50 ms until the operation completes, its time runs out or
// the stop flag is set; nothing runs on another thread. One read stays pending across calls of
// read_for, so a read that did not finish in time loses nothing. The stream's own code, plain or
// TLS, is in units of its own behind ws_client_stream.h; what is done over an open stream is
// shared with the server side (ws_stream.cpp).

#include "net/ws/ws_connection.h"

#include <charconv>

#include "base/ascii.h"
#include "net/ws/ws_client_stream.h"

namespace tandra::net {

namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
using tcp = asio::ip::tcp;
using ws_stream::Clock;
using ws_stream::drive;

constexpr auto send_time_limit = std::chrono::seconds(10);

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

}  // namespace

// The link's loop, a base, outlives the stream.
struct WsConnection::State : ws_stream::Link {
    std::unique_ptr<ws_stream::ClientStream> stream;
    std::string url;
};

namespace {

using State = WsConnection::State;
using ws_stream::OpenFailure;
using ws_stream::UpgradeRefusal;
using ws_stream::open_failed;

// One opening attempt to `address`: name, TCP, TLS and the upgrade. A refusal answer is returned
// so that the caller can follow a redirect.
std::expected<std::unique_ptr<State>, OpenFailure> open_once(const WsAddress& address,
                                                             const WsOptions& options,
                                                             Clock::time_point deadline) {
    auto state = std::make_unique<State>();

    tcp::resolver::results_type endpoints;
    beast::error_code ec;
    const std::string port_text = std::to_string(address.port);
    if (auto fixed = resolve_override(options.resolve, address.host, address.port)) {
        const auto ip = asio::ip::make_address(*fixed, ec);
        if (ec) {
            return open_failed("the fixed address " + *fixed + " is not valid");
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
            return ws_stream::open_out_of_time(options);
        }
        if (ec) {
            return open_failed("couldn't find " + address.host + ": " + ec.message());
        }
    }

    if (address.secure) {
        auto made = ws_stream::make_tls_client_stream(state->io, options);
        if (!made) {
            return std::unexpected(OpenFailure(std::move(made).error()));
        }
        state->stream = std::move(*made);
    } else {
        state->stream = ws_stream::make_plain_client_stream(state->io);
    }
    auto opened =
        state->stream->open(*state, endpoints, address, host_header(address), options, deadline);
    if (!opened) {
        return std::unexpected(std::move(opened).error());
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
        const UpgradeRefusal& refusal = std::get<UpgradeRefusal>(opened.error());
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
    return ws_stream::read_message(*state_, *state_->stream, wait);
}

Result<void> WsConnection::send_text(std::string_view text) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    return ws_stream::send_message(*state_, *state_->stream, true, text, send_time_limit);
}

Result<void> WsConnection::send_binary(std::span<const uint8_t> bytes) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    const std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return ws_stream::send_message(*state_, *state_->stream, false, data, send_time_limit);
}

Result<void> WsConnection::ping(std::string_view payload) {
    if (state_ == nullptr) {
        return fail(std::string(ws_not_open));
    }
    return ws_stream::send_ping(*state_, *state_->stream, payload, send_time_limit);
}

void WsConnection::close() {
    if (state_ == nullptr) {
        return;
    }
    ws_stream::close_stream(*state_, *state_->stream, std::nullopt, {});
    state_.reset();
}

}  // namespace tandra::net
