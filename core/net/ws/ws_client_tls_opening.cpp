// The client side's opening over Asio's TLS stream, instantiated here alone.

#include "net/ws/ws_client_tls_opening.h"

#include <openssl/ssl.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/ws/ws_client_opening.inl"

namespace tandra::net::ws_stream {

std::expected<void, OpenFailure> open_tls_client(
    TlsClientWs& ws, Link& link, const boost::asio::ip::tcp::resolver::results_type& endpoints,
    const WsAddress& address, const std::string& host_header, const WsOptions& options,
    Clock::time_point deadline) {
    namespace ssl = boost::asio::ssl;
    const auto secure = [&]() -> std::expected<void, OpenFailure> {
        auto& tls_stream = ws.next_layer();
        if (SSL_set_tlsext_host_name(tls_stream.native_handle(), address.host.c_str()) != 1) {
            return open_failed("the TLS layer refused the host name");
        }
        tls_stream.set_verify_callback(ssl::host_name_verification(address.host));
        boost::beast::error_code ec;
        bool done = false;
        tls_stream.async_handshake(ssl::stream_base::client, [&](boost::beast::error_code e) {
            ec = e;
            done = true;
        });
        if (!drive(
                link.io, [&] { return done; }, deadline, options.stop)) {
            return open_out_of_time(options);
        }
        if (ec) {
            return open_failed("the secure connection failed: " + ec.message());
        }
        return {};
    };
    return open_client_over(ws, link, endpoints, address, host_header, options, deadline, secure);
}

}  // namespace tandra::net::ws_stream
