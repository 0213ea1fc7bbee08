#pragma once
// One WebSocket client connection, ws:// or wss://, driven entirely from its owner's thread: every
// operation runs the connection's own event loop for a bounded time, so a read waits no longer
// than asked (a blocking read would ignore the socket's time-out) and a connect gives up at its
// deadline or as soon as the owner's stop flag is set.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"

namespace tandra::net {

struct WsOptions {
    // Fixed answers for names, "host:port:address" (as tests give them); a name without one is
    // looked up.
    std::vector<std::string> resolve;
    std::string ca_file;  // a certificate file to trust; empty: the system's trust store
    int max_redirects = 3;
    // The whole opening (name, TCP, TLS, handshake, every redirect).
    std::chrono::milliseconds connect_time_limit{15000};
    std::vector<std::pair<std::string, std::string>> headers;  // sent with the opening request
    std::string user_agent = "Tandra Studio";
    // Set by another thread: the opening gives up within about 50 ms.
    const std::atomic<bool>* stop = nullptr;
    // A longer message from the server breaks the connection.
    size_t max_message_size = 16 * 1024 * 1024;
};

struct WsConnectError {
    std::string message;
    // The HTTP status of an answer that refused the upgrade (after any redirects), when one came.
    std::optional<unsigned> http_status;
};

enum class WsFrame : uint8_t { text, binary, ping, pong, close };

struct WsMessage {
    WsFrame frame = WsFrame::text;
    std::string data;  // the message, or a ping's or pong's payload
    // A close frame's code and reason; no code when the frame carried no payload.
    std::optional<uint16_t> close_code;
    std::string close_reason;
};

// The error texts of a connection that is no longer usable.
inline constexpr std::string_view ws_not_open = "the connection is not open";

class WsConnection {
  public:
    // Opens the connection: "ws://host[:port]/path?query" or "wss://...", following at most
    // `max_redirects` HTTP redirects of the opening answer.
    static std::expected<WsConnection, WsConnectError> connect(std::string_view url,
                                                               const WsOptions& options = {});

    WsConnection(WsConnection&&) noexcept;
    WsConnection& operator=(WsConnection&&) noexcept;
    ~WsConnection();  // drops the connection without a close frame

    // The next frame within `wait`: a message, a ping or pong the server sent (a ping is answered
    // already), or the server's close frame. None: nothing arrived in time. An error: the
    // connection broke (also after a close frame was returned).
    Result<std::optional<WsMessage>> read_for(std::chrono::milliseconds wait);

    Result<void> send_text(std::string_view text);
    Result<void> send_binary(std::span<const uint8_t> bytes);
    Result<void> ping(std::string_view payload = {});
    // A close frame without code or reason, waited for a moment, then the connection is dropped;
    // errors are ignored.
    void close();

    bool is_open() const;
    // The address the connection was opened to, after redirects.
    const std::string& url() const;

    struct State;

  private:
    explicit WsConnection(std::unique_ptr<State> state);
    std::unique_ptr<State> state_;
};

// "ws://a:1/p" split into its parts; the port is the scheme's when missing, the path "/" when
// missing. An error for another scheme or a malformed address.
struct WsAddress {
    bool secure = false;
    std::string host;
    uint16_t port = 0;
    std::string target;  // path and query
};
Result<WsAddress> parse_ws_address(std::string_view url);

}  // namespace tandra::net
