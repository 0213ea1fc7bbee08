// The server side's TLS handshake, opening request, refusal and upgrade over Asio's TLS stream,
// instantiated here alone.

#include "net/ws/ws_server_tls_opening.h"

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/ws/ws_server_opening.inl"

namespace tandra::net::ws_stream {

std::expected<void, WsAcceptError> upgrade_tls_server(TlsServerWs& ws, Link& link,
                                                      const WsAdmission& admission,
                                                      const WsServerOptions& options,
                                                      Clock::time_point deadline) {
    return upgrade_over(ws, link, admission, options, deadline);
}

}  // namespace tandra::net::ws_stream
