// The server side's TLS handshake, opening request and refusal over Asio's TLS stream,
// instantiated here alone.

#include "net/ws/ws_server_tls_opening.h"

#include <boost/asio/ssl.hpp>

#include "net/ws/ws_server_opening.inl"

namespace tandra::net::ws_stream {

std::expected<boost::beast::websocket::request_type, WsAcceptError> read_tls_opening(
    TlsTransport& transport, Link& link, Clock::time_point deadline) {
    return read_opening_over(transport, link, deadline);
}

void send_tls_refusal(TlsTransport& transport, Link& link, const WsRefusal& refusal,
                      Clock::time_point deadline) {
    send_refusal_over(transport, link, refusal, deadline);
}

}  // namespace tandra::net::ws_stream
