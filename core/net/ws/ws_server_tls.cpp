// The server connection's TLS stream: Beast's WebSocket templates over Asio's TLS stream,
// instantiated here alone; its opening is in ws_server_tls_opening.cpp.

#include <openssl/ssl.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/ws/ws_server_stream.inl"
#include "net/ws/ws_server_tls_opening.h"

namespace tandra::net::ws_stream {

namespace {

struct TlsServerOpening {
    static std::expected<void, WsAcceptError> upgrade(TlsServerWs& ws, Link& link,
                                                      const WsAdmission& admission,
                                                      const WsServerOptions& options,
                                                      Clock::time_point deadline) {
        return upgrade_tls_server(ws, link, admission, options, deadline);
    }
};

// The TLS context, a base constructed before the stream that refers to it and destroyed after.
struct ServerTlsContext {
    explicit ServerTlsContext(ssl_ctx_st* tls) : context(tls) {}
    boost::asio::ssl::context context;
};

class TlsServerStream final : private ServerTlsContext,
                              public ServerStreamOver<TlsServerWs, TlsServerOpening> {
  public:
    TlsServerStream(boost::asio::ip::tcp::socket socket, ssl_ctx_st* tls)
        : ServerTlsContext(tls),
          ServerStreamOver<TlsServerWs, TlsServerOpening>(std::move(socket), context) {}
};

}  // namespace

std::unique_ptr<ServerStream> make_tls_server_stream(boost::asio::ip::tcp::socket socket,
                                                     ssl_ctx_st* tls) {
    SSL_CTX_up_ref(tls);  // the context released with the stream gives it back
    return std::make_unique<TlsServerStream>(std::move(socket), tls);
}

}  // namespace tandra::net::ws_stream
