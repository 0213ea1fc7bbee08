#pragma once
// The server connection's stream, plain or TLS, each compiled in a unit of its own
// (ws_server_plain.cpp, ws_server_tls.cpp): the connection's unit sees only this interface.

#include <boost/asio/ip/tcp.hpp>
#include <expected>
#include <memory>
#include <optional>
#include <string>

#include "net/ws/ws_server.h"
#include "net/ws/ws_stream.h"

struct ssl_ctx_st;

namespace tandra::net::ws_stream {

class ServerStream : public Stream {
  public:
    // The TLS handshake when there is one, then the upgrade request read whole, shown to
    // `admission`, and answered: refused (the refusal sent) or accepted with 101.
    virtual std::expected<void, WsAcceptError> upgrade(Link& link, const WsAdmission& admission,
                                                       const WsServerOptions& options,
                                                       Clock::time_point deadline) = 0;
};

// Both take the accepted socket, bound to the link's loop.
std::unique_ptr<ServerStream> make_plain_server_stream(boost::asio::ip::tcp::socket socket);
// `tls` gains a reference the stream releases.
std::unique_ptr<ServerStream> make_tls_server_stream(boost::asio::ip::tcp::socket socket,
                                                     ssl_ctx_st* tls);

inline std::unexpected<WsAcceptError> accept_failed(std::string message,
                                                    std::optional<unsigned> status = std::nullopt) {
    return std::unexpected(WsAcceptError{std::move(message), status});
}

}  // namespace tandra::net::ws_stream
