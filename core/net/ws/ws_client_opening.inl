#pragma once
// The client side's opening over one Beast stream type: TCP, the TLS handshake when there is one,
// and the upgrade. Included only by ws_client_plain.cpp and ws_client_tls_opening.cpp, each
// instantiating one type: over TLS it is a unit of its own, apart from the TLS stream's message
// code, as the two together took most of the limit of one compile.

#include <boost/asio/connect.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <string>

#include "net/ws/ws_client_stream.h"

namespace tandra::net::ws_stream {

// The options' headers and message limit, and the control frames into the link.
template <typename Ws>
void prepare_client_stream(Ws& ws, Link& link, const WsOptions& options) {
    namespace http = boost::beast::http;
    namespace websocket = boost::beast::websocket;
    ws.set_option(websocket::stream_base::decorator([options](websocket::request_type& request) {
        request.set(http::field::user_agent, options.user_agent);
        for (const auto& [name, value] : options.headers) {
            request.set(name, value);
        }
    }));
    ws.read_message_max(options.max_message_size);
    ws.control_callback([&link](websocket::frame_type kind, boost::beast::string_view payload) {
        if (kind == websocket::frame_type::close) {
            // The pending read reports it; its own end may be a failure of the closing
            // handshake that follows (a server that drops the connection at once).
            link.peer_closed = true;
            return;
        }
        WsMessage message;
        message.frame = kind == websocket::frame_type::ping ? WsFrame::ping : WsFrame::pong;
        message.data = std::string(payload);
        link.controls.push_back(std::move(message));
    });
}

// As ClientStream::open; `secure()` is the step between TCP and the upgrade: nothing for a plain
// stream, the TLS handshake for a secure one.
template <typename Ws, typename Secure>
std::expected<void, OpenFailure> open_client_over(
    Ws& ws, Link& link, const boost::asio::ip::tcp::resolver::results_type& endpoints,
    const WsAddress& address, const std::string& host_header, const WsOptions& options,
    Clock::time_point deadline, Secure secure) {
    namespace http = boost::beast::http;
    namespace websocket = boost::beast::websocket;
    boost::beast::error_code ec;
    bool done = false;
    boost::asio::async_connect(
        boost::beast::get_lowest_layer(ws), endpoints,
        [&](boost::beast::error_code error, const boost::asio::ip::tcp::endpoint&) {
            ec = error;
            done = true;
        });
    if (!drive(
            link.io, [&] { return done; }, deadline, options.stop)) {
        return open_out_of_time(options);
    }
    if (ec) {
        return open_failed(ec.message());
    }
    if (auto secured = secure(); !secured) {
        return secured;
    }
    prepare_client_stream(ws, link, options);
    websocket::response_type answer;
    done = false;
    ws.async_handshake(answer, host_header, address.target, [&](boost::beast::error_code e) {
        ec = e;
        done = true;
    });
    if (!drive(
            link.io, [&] { return done; }, deadline, options.stop)) {
        return open_out_of_time(options);
    }
    if (ec == websocket::error::upgrade_declined ||
        (ec && answer.result_int() != 0 && answer.result_int() != 101)) {
        UpgradeRefusal refusal;
        refusal.status = answer.result_int();
        refusal.reason = std::string(answer.reason());
        if (auto where = answer.find(http::field::location); where != answer.end()) {
            refusal.location = std::string(where->value());
        }
        return std::unexpected(OpenFailure(std::move(refusal)));
    }
    if (ec) {
        return open_failed(ec.message());
    }
    return {};
}

}  // namespace tandra::net::ws_stream
