#pragma once
// The client connection's stream, plain or TLS, each compiled in a unit of its own
// (ws_client_plain.cpp, ws_client_tls.cpp): the connection's unit sees only this interface.

#include <boost/asio/ip/tcp.hpp>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "net/ws/ws_connection.h"
#include "net/ws/ws_stream.h"

namespace tandra::net::ws_stream {

// An answer that refused the upgrade, returned so that the caller can follow a redirect.
struct UpgradeRefusal {
    unsigned status = 0;
    std::string reason;
    std::optional<std::string> location;
};

using OpenFailure = std::variant<WsConnectError, UpgradeRefusal>;

inline std::unexpected<OpenFailure> open_failed(std::string message) {
    return std::unexpected(OpenFailure(WsConnectError{std::move(message), std::nullopt}));
}

// An opening step that did not end in time: stopped by the owner, or out of time.
inline std::unexpected<OpenFailure> open_out_of_time(const WsOptions& options) {
    return open_failed(stop_set(options.stop) ? "stopped" : "the connection timed out");
}

class ClientStream : public Stream {
  public:
    // TCP to the first of `endpoints` that answers, TLS when the stream has it, then the
    // upgrade with the options' headers; gives up at the deadline or the stop flag.
    virtual std::expected<void, OpenFailure> open(
        Link& link, const boost::asio::ip::tcp::resolver::results_type& endpoints,
        const WsAddress& address, const std::string& host_header, const WsOptions& options,
        Clock::time_point deadline) = 0;
};

// Both bound to the link's loop.
std::unique_ptr<ClientStream> make_plain_client_stream(boost::asio::io_context& io);
// Trusts the options' certificate file, or the system's trust store without one.
std::expected<std::unique_ptr<ClientStream>, WsConnectError> make_tls_client_stream(
    boost::asio::io_context& io, const WsOptions& options);

}  // namespace tandra::net::ws_stream
