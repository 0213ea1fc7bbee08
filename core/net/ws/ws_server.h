#pragma once
// The server side of one WebSocket connection, plain or over TLS, on a socket its owner accepted:
// the upgrade request is read whole, shown to the owner's admission callback, and either refused
// with a status and a one-line body or answered with 101 (and the subprotocol the callback
// chose). Like the client, every operation runs the connection's own event loop on its owner's
// thread for a bounded time.

#include <chrono>
#include <cstdint>
#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "net/ws/ws_connection.h"

struct ssl_ctx_st;

namespace tandra::net {

// The upgrade request as the client sent it: its target (path and query) and its header lines in
// their order, names as written.
struct WsUpgradeRequest {
    std::string target;
    std::vector<std::pair<std::string, std::string>> headers;

    // The first header of that name (names compared without regard to case).
    std::optional<std::string_view> header(std::string_view name) const;
    // Every header of that name, in order.
    std::vector<std::string_view> headers_named(std::string_view name) const;
};

struct WsRefusal {
    unsigned status = 400;
    std::string body;
};

struct WsAcceptance {
    // Sent back as "Sec-WebSocket-Protocol" when set.
    std::optional<std::string> subprotocol;
};

using WsAdmission = std::function<std::expected<WsAcceptance, WsRefusal>(const WsUpgradeRequest&)>;

struct WsServerOptions {
    // Reading the upgrade request and answering it, TLS included.
    std::chrono::milliseconds handshake_time_limit{10000};
    size_t max_message_size = 1024 * 1024;
    // A send that waits longer breaks the connection.
    std::chrono::milliseconds send_time_limit{10000};
};

// Why a connection did not open: a refusal the callback made (and that was sent), or a broken or
// malformed opening that got no answer.
struct WsAcceptError {
    std::string message;
    std::optional<unsigned> refused_status;
};

class WsServerConnection {
  public:
    // Takes the accepted socket (closed on every failure). With `tls` (held for the call and the
    // connection's life) the TLS handshake comes first. A request that is not a WebSocket upgrade,
    // has bytes after it or is not complete within the time limit gets no answer.
    static std::expected<WsServerConnection, WsAcceptError> accept(
        int socket, const WsAdmission& admission, const WsServerOptions& options = {},
        ssl_ctx_st* tls = nullptr);

    WsServerConnection(WsServerConnection&&) noexcept;
    WsServerConnection& operator=(WsServerConnection&&) noexcept;
    ~WsServerConnection();  // drops the connection without a close frame

    // As the client's: a message, a ping or pong (a ping is answered already), the client's close
    // frame, nothing within `wait`, or an error once the connection broke.
    Result<std::optional<WsMessage>> read_for(std::chrono::milliseconds wait);
    Result<void> send_text(std::string_view text);
    Result<void> send_binary(std::span<const uint8_t> bytes);
    // A ping with an empty payload; the client's pong comes back through read_for.
    Result<void> send_ping();
    // A close frame (with a code and reason when a code is given), waited for a moment, then the
    // connection is dropped; errors are ignored.
    void close(std::optional<uint16_t> code = std::nullopt, std::string_view reason = {});
    bool is_open() const;

    struct State;

  private:
    explicit WsServerConnection(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

}  // namespace tandra::net
