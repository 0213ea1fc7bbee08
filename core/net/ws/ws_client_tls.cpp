// The client connection's TLS stream: Beast's WebSocket templates over Asio's TLS stream,
// instantiated here alone; its opening is in ws_client_tls_opening.cpp.

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/ws/ws_client_stream.inl"
#include "net/ws/ws_client_tls_opening.h"

namespace tandra::net::ws_stream {

namespace {

namespace ssl = boost::asio::ssl;

struct TlsClientOpening {
    static std::expected<void, OpenFailure> open(
        TlsClientWs& ws, Link& link, const boost::asio::ip::tcp::resolver::results_type& endpoints,
        const WsAddress& address, const std::string& host_header, const WsOptions& options,
        Clock::time_point deadline) {
        return open_tls_client(ws, link, endpoints, address, host_header, options, deadline);
    }
};

// The TLS context, a base constructed before the stream that refers to it and destroyed after.
struct ClientTlsContext {
    explicit ClientTlsContext(ssl::context&& made) : context(std::move(made)) {}
    ssl::context context;
};

class TlsClientStream final : private ClientTlsContext,
                              public ClientStreamOver<TlsClientWs, TlsClientOpening> {
  public:
    TlsClientStream(boost::asio::io_context& io, ssl::context&& made)
        : ClientTlsContext(std::move(made)),
          ClientStreamOver<TlsClientWs, TlsClientOpening>(io, context) {}
};

}  // namespace

std::expected<std::unique_ptr<ClientStream>, WsConnectError> make_tls_client_stream(
    boost::asio::io_context& io, const WsOptions& options) {
    ssl::context context(ssl::context::tls_client);
    boost::beast::error_code ec;
    if (options.ca_file.empty()) {
        context.set_default_verify_paths(ec);
    } else {
        context.load_verify_file(options.ca_file, ec);
    }
    if (ec) {
        return std::unexpected(WsConnectError{
            "couldn't read the trusted certificates: " + ec.message(), std::nullopt});
    }
    context.set_verify_mode(ssl::verify_peer);
    return std::make_unique<TlsClientStream>(io, std::move(context));
}

}  // namespace tandra::net::ws_stream
