#pragma once
// The client side's opening over the TLS stream, compiled apart (ws_client_tls_opening.cpp) from
// the TLS stream's message code (ws_client_tls.cpp), which calls it.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <expected>
#include <string>

#include "net/ws/ws_client_stream.h"

namespace tandra::net::ws_stream {

using TlsClientWs =
    boost::beast::websocket::stream<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>>;

// As ClientStream::open: TCP, the TLS handshake with the peer's certificate checked against the
// host name, then the upgrade.
std::expected<void, OpenFailure> open_tls_client(
    TlsClientWs& ws, Link& link, const boost::asio::ip::tcp::resolver::results_type& endpoints,
    const WsAddress& address, const std::string& host_header, const WsOptions& options,
    Clock::time_point deadline);

}  // namespace tandra::net::ws_stream
