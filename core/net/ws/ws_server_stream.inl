#pragma once
// The server side's WebSocket stream over one Beast stream type; included only by
// ws_server_plain.cpp and ws_server_tls.cpp, each instantiating one type.

#include <boost/beast/http/field.hpp>
#include <string>

#include "net/ws/ws_server_stream.h"
#include "net/ws/ws_stream.inl"

namespace tandra::net::ws_stream {

inline constexpr size_t write_buffer_size = 128 * 1024;

// `Opening` reads the opening request over the stream's transport and sends a refusal's answer:
// static read(transport, link, deadline) and refuse(transport, link, refusal, deadline).
template <typename Ws, typename Opening>
class ServerStreamOver : public StreamOver<Ws, ServerStream> {
  public:
    using StreamOver<Ws, ServerStream>::StreamOver;

    std::expected<void, WsAcceptError> upgrade(Link& link, const WsAdmission& admission,
                                               const WsServerOptions& options,
                                               Clock::time_point deadline) override {
        namespace http = boost::beast::http;
        Ws& ws = this->ws_;
        auto opened = Opening::read(ws.next_layer(), link, deadline);
        if (!opened) {
            return std::unexpected(std::move(opened).error());
        }
        const websocket::request_type& request = *opened;

        WsUpgradeRequest shown;
        shown.target = std::string(request.target());
        for (const auto& field : request) {
            shown.headers.emplace_back(std::string(field.name_string()),
                                       std::string(field.value()));
        }
        auto decided = admission(shown);
        if (!decided) {
            Opening::refuse(ws.next_layer(), link, decided.error(), deadline);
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
};

}  // namespace tandra::net::ws_stream
