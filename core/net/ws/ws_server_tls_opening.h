#pragma once
// The server side's opening over the TLS stream, compiled apart (ws_server_tls_opening.cpp) from
// the TLS stream's message code (ws_server_tls.cpp), which calls it.

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/beast/websocket/stream.hpp>
#include <expected>

#include "net/ws/ws_server_stream.h"

namespace tandra::net::ws_stream {

using TlsServerWs =
    boost::beast::websocket::stream<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>>;

// As ServerStream::upgrade, over `ws`.
std::expected<void, WsAcceptError> upgrade_tls_server(TlsServerWs& ws, Link& link,
                                                      const WsAdmission& admission,
                                                      const WsServerOptions& options,
                                                      Clock::time_point deadline);

}  // namespace tandra::net::ws_stream
