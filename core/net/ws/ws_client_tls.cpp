// The client connection's TLS stream: Beast's WebSocket templates over Asio's TLS stream,
// instantiated here alone, with the peer's certificate checked against the host name.

#include <openssl/ssl.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/ws/ws_client_stream.inl"

namespace tandra::net::ws_stream {

namespace {

namespace ssl = boost::asio::ssl;

using TlsClientWs = websocket::stream<ssl::stream<boost::asio::ip::tcp::socket>>;

// The TLS context, a base constructed before the stream that refers to it and destroyed after.
struct ClientTlsContext {
    explicit ClientTlsContext(ssl::context&& made) : context(std::move(made)) {}
    ssl::context context;
};

class TlsClientStream final : private ClientTlsContext, public ClientStreamOver<TlsClientWs> {
  public:
    TlsClientStream(boost::asio::io_context& io, ssl::context&& made)
        : ClientTlsContext(std::move(made)), ClientStreamOver<TlsClientWs>(io, context) {}

  protected:
    std::expected<void, OpenFailure> secure(Link& link, const WsAddress& address,
                                            const WsOptions& options,
                                            Clock::time_point deadline) override {
        auto& tls_stream = ws_.next_layer();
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
    }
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
