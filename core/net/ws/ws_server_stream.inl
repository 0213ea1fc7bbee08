#pragma once
// The server side's opening over one Beast stream type; included only by ws_server_plain.cpp and
// ws_server_tls.cpp, each instantiating one type.

#include <boost/beast/http.hpp>
#include <string>
#include <type_traits>

#include "net/ws/ws_server_stream.h"
#include "net/ws/ws_stream.inl"

namespace tandra::net::ws_stream {

namespace http = boost::beast::http;

inline constexpr size_t request_header_limit = 16 * 1024;
inline constexpr size_t write_buffer_size = 128 * 1024;

// The checks of a WebSocket upgrade that, failed, get no answer at all.
inline bool is_good_upgrade(const websocket::request_type& request) {
    if (request.method() != http::verb::get || request.version() != 11 ||
        !websocket::is_upgrade(request)) {
        return false;
    }
    const auto version = request.find(http::field::sec_websocket_version);
    const auto key = request.find(http::field::sec_websocket_key);
    return version != request.end() && version->value() == "13" && key != request.end() &&
           !key->value().empty();
}

template <typename Ws>
class ServerStreamOver : public StreamOver<Ws, ServerStream> {
  public:
    using StreamOver<Ws, ServerStream>::StreamOver;

    std::expected<void, WsAcceptError> upgrade(Link& link, const WsAdmission& admission,
                                               const WsServerOptions& options,
                                               Clock::time_point deadline) override {
        using Transport = typename Ws::next_layer_type;
        constexpr bool secure = !std::is_same_v<Transport, boost::asio::ip::tcp::socket>;
        Ws& ws = this->ws_;
        boost::beast::error_code ec;
        bool done = false;
        auto& transport = ws.next_layer();
        if constexpr (secure) {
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
        websocket::request_type request = parser.release();
        if (!is_good_upgrade(request)) {
            return accept_failed("not a WebSocket opening request");
        }

        WsUpgradeRequest shown;
        shown.target = std::string(request.target());
        for (const auto& field : request) {
            shown.headers.emplace_back(std::string(field.name_string()),
                                       std::string(field.value()));
        }
        auto decided = admission(shown);
        if (!decided) {
            http::response<http::string_body> answer{
                static_cast<http::status>(decided.error().status), 11};
            answer.body() = decided.error().body;
            answer.prepare_payload();
            done = false;
            http::async_write(transport, answer, [&](boost::beast::error_code e, size_t) {
                ec = e;
                done = true;
            });
            drive(
                link.io, [&] { return done; }, deadline);
            if constexpr (secure) {
                done = false;
                transport.async_shutdown([&](boost::beast::error_code) { done = true; });
                drive(
                    link.io, [&] { return done; }, std::min(deadline, Clock::now() + close_wait));
            }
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
        done = false;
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
};

}  // namespace tandra::net::ws_stream
