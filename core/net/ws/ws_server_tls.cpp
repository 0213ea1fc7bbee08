// The server connection's TLS stream: Beast's WebSocket templates over Asio's TLS stream,
// instantiated here alone.

#include <openssl/ssl.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/ws/ws_server_stream.inl"

namespace tandra::net::ws_stream {

namespace {

using TlsServerWs = websocket::stream<boost::asio::ssl::stream<boost::asio::ip::tcp::socket>>;

// The TLS context, a base constructed before the stream that refers to it and destroyed after.
struct ServerTlsContext {
    explicit ServerTlsContext(ssl_ctx_st* tls) : context(tls) {}
    boost::asio::ssl::context context;
};

class TlsServerStream final : private ServerTlsContext, public ServerStreamOver<TlsServerWs> {
  public:
    TlsServerStream(boost::asio::ip::tcp::socket socket, ssl_ctx_st* tls)
        : ServerTlsContext(tls), ServerStreamOver<TlsServerWs>(std::move(socket), context) {}
};

}  // namespace

std::unique_ptr<ServerStream> make_tls_server_stream(boost::asio::ip::tcp::socket socket,
                                                     ssl_ctx_st* tls) {
    SSL_CTX_up_ref(tls);  // the context released with the stream gives it back
    return std::make_unique<TlsServerStream>(std::move(socket), tls);
}

}  // namespace tandra::net::ws_stream
