#pragma once
// The server side's opening over one Beast stream type: the TLS handshake when there is one, the
// upgrade request read whole, a refusal's answer or the upgrade. Included only by
// ws_server_plain.cpp and ws_server_tls_opening.cpp, each instantiating one type: over TLS it is
// a unit of its own, apart from the TLS stream's message code, as the two together took most of
// the limit of one compile.

#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <string>
#include <type_traits>

#include "net/ws/ws_server_stream.h"

namespace tandra::net::ws_stream {

namespace opening_http = boost::beast::http;

inline constexpr size_t request_header_limit = 16 * 1024;
inline constexpr size_t write_buffer_size = 128 * 1024;

// The checks of a WebSocket upgrade that, failed, get no answer at all.
inline bool is_good_upgrade(const boost::beast::websocket::request_type& request) {
    namespace http = opening_http;
    if (request.method() != http::verb::get || request.version() != 11 ||
        !boost::beast::websocket::is_upgrade(request)) {
        return false;
    }
    const auto version = request.find(http::field::sec_websocket_version);
    const auto key = request.find(http::field::sec_websocket_key);
    return version != request.end() && version->value() == "13" && key != request.end() &&
           !key->value().empty();
}

template <typename Transport>
constexpr bool is_secure_transport = !std::is_same_v<Transport, boost::asio::ip::tcp::socket>;

// The TLS handshake (over TLS), then the request, checked; bytes after it are refused.
template <typename Transport>
std::expected<boost::beast::websocket::request_type, WsAcceptError> read_opening_over(
    Transport& transport, Link& link, Clock::time_point deadline) {
    namespace http = opening_http;
    boost::beast::error_code ec;
    bool done = false;
    if constexpr (is_secure_transport<Transport>) {
        transport.async_handshake(Transport::server, [&](boost::beast::error_code e) {
            ec = e;
            done = true;
        });
        if (!drive(
                link.io, [&] { return done; }, deadline)) {
            return accept_failed("the secure connection timed out");
        }
        if (ec) {
            return accept_failed("the secure connection failed: " + ec.message());
        }
    }

    http::request_parser<http::empty_body> parser;
    parser.header_limit(request_header_limit);
    done = false;
    http::async_read(transport, link.buffer, parser, [&](boost::beast::error_code e, size_t) {
        ec = e;
        done = true;
    });
    if (!drive(
            link.io, [&] { return done; }, deadline)) {
        return accept_failed("the opening request timed out");
    }
    if (ec) {
        return accept_failed("a broken opening request: " + ec.message());
    }
    if (link.buffer.size() != 0) {
        return accept_failed("bytes came after the opening request");
    }
    boost::beast::websocket::request_type request = parser.release();
    if (!is_good_upgrade(request)) {
        return accept_failed("not a WebSocket opening request");
    }
    return request;
}

// The refusal's status and body, then (over TLS) the TLS shutdown; errors are ignored.
template <typename Transport>
void send_refusal_over(Transport& transport, Link& link, const WsRefusal& refusal,
                       Clock::time_point deadline) {
    namespace http = opening_http;
    http::response<http::string_body> answer{static_cast<http::status>(refusal.status), 11};
    answer.body() = refusal.body;
    answer.prepare_payload();
    bool done = false;
    http::async_write(transport, answer, [&](boost::beast::error_code, size_t) { done = true; });
    drive(
        link.io, [&] { return done; }, deadline);
    if constexpr (is_secure_transport<Transport>) {
        done = false;
        transport.async_shutdown([&](boost::beast::error_code) { done = true; });
        drive(
            link.io, [&] { return done; }, std::min(deadline, Clock::now() + close_wait));
    }
}

// As ServerStream::upgrade, over the stream `ws`.
template <typename Ws>
std::expected<void, WsAcceptError> upgrade_over(Ws& ws, Link& link, const WsAdmission& admission,
                                                const WsServerOptions& options,
                                                Clock::time_point deadline) {
    namespace http = boost::beast::http;
    namespace websocket = boost::beast::websocket;
    auto opened = read_opening_over(ws.next_layer(), link, deadline);
    if (!opened) {
        return std::unexpected(std::move(opened).error());
    }
    const websocket::request_type& request = *opened;

    WsUpgradeRequest shown;
    shown.target = std::string(request.target());
    for (const auto& field : request) {
        shown.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
    }
    auto decided = admission(shown);
    if (!decided) {
        send_refusal_over(ws.next_layer(), link, decided.error(), deadline);
        return accept_failed("refused with " + std::to_string(decided.error().status),
                             decided.error().status);
    }

    const std::optional<std::string> subprotocol = decided->subprotocol;
    ws.set_option(websocket::stream_base::decorator([subprotocol](websocket::response_type& r) {
        r.set(http::field::server, "Tandra Studio");
        if (subprotocol) {
            r.set(http::field::sec_websocket_protocol, *subprotocol);
        }
    }));
    ws.read_message_max(options.max_message_size);
    ws.write_buffer_bytes(write_buffer_size);
    ws.control_callback([&link](websocket::frame_type kind, boost::beast::string_view payload) {
        if (kind == websocket::frame_type::close) {
            link.peer_closed = true;
            return;
        }
        WsMessage message;
        message.frame = kind == websocket::frame_type::ping ? WsFrame::ping : WsFrame::pong;
        message.data = std::string(payload);
        link.controls.push_back(std::move(message));
    });
    boost::beast::error_code ec;
    bool done = false;
    ws.async_accept(request, [&](boost::beast::error_code e) {
        ec = e;
        done = true;
    });
    if (!drive(
            link.io, [&] { return done; }, deadline)) {
        return accept_failed("the opening answer timed out");
    }
    if (ec) {
        return accept_failed("the opening failed: " + ec.message());
    }
    return {};
}

}  // namespace tandra::net::ws_stream
