#pragma once
// The server side's opening over the TLS stream, compiled apart (ws_server_tls_opening.cpp) from
// the TLS stream's WebSocket code (ws_server_tls.cpp), which calls it.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <expected>

#include "net/ws/ws_server_stream.h"

namespace tandra::net::ws_stream {

using TlsTransport = boost::asio::ssl::stream<boost::asio::ip::tcp::socket>;

// As read_opening_over and send_refusal_over in ws_server_opening.inl.
std::expected<boost::beast::websocket::request_type, WsAcceptError> read_tls_opening(
    TlsTransport& transport, Link& link, Clock::time_point deadline);
void send_tls_refusal(TlsTransport& transport, Link& link, const WsRefusal& refusal,
                      Clock::time_point deadline);

}  // namespace tandra::net::ws_stream
