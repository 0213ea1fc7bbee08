// The server connection's TLS stream: Beast's WebSocket templates over Asio's TLS stream,
// instantiated here alone; its opening request is read in ws_server_tls_opening.cpp.

#include <openssl/ssl.h>

#include <boost/asio/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "net/ws/ws_server_stream.inl"
#include "net/ws/ws_server_tls_opening.h"

namespace tandra::net::ws_stream {

namespace {

using TlsServerWs = websocket::stream<TlsTransport>;

struct TlsOpening {
    static std::expected<websocket::request_type, WsAcceptError> read(TlsTransport& transport,
                                                                      Link& link,
                                                                      Clock::time_point deadline) {
        return read_tls_opening(transport, link, deadline);
    }
    static void refuse(TlsTransport& transport, Link& link, const WsRefusal& refusal,
                       Clock::time_point deadline) {
        send_tls_refusal(transport, link, refusal, deadline);
    }
};

// The TLS context, a base constructed before the stream that refers to it and destroyed after.
struct ServerTlsContext {
    explicit ServerTlsContext(ssl_ctx_st* tls) : context(tls) {}
    boost::asio::ssl::context context;
};

class TlsServerStream final : private ServerTlsContext,
                              public ServerStreamOver<TlsServerWs, TlsOpening> {
  public:
    TlsServerStream(boost::asio::ip::tcp::socket socket, ssl_ctx_st* tls)
        : ServerTlsContext(tls),
          ServerStreamOver<TlsServerWs, TlsOpening>(std::move(socket), context) {}
};

}  // namespace

std::unique_ptr<ServerStream> make_tls_server_stream(boost::asio::ip::tcp::socket socket,
                                                     ssl_ctx_st* tls) {
    SSL_CTX_up_ref(tls);  // the context released with the stream gives it back
    return std::make_unique<TlsServerStream>(std::move(socket), tls);
}

}  // namespace tandra::net::ws_stream
