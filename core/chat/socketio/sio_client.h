#pragma once
// A minimal blocking socket.io client (socket.io 5 over Engine.IO 4, WebSocket only, no binary
// packets). It keeps the Engine.IO heartbeat itself: every server ping is answered and moves the
// liveness deadline; a server silent past its ping interval plus time-out has stopped answering.
// A client belongs to one thread; reads wait at most 50 ms, so its owner can watch a stop flag.

#include <chrono>
#include <cstdint>
#include <expected>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include "json/value.h"
#include "net/ws/ws_connection.h"

namespace tandra::chat {

namespace sio {
struct Open {
    uint64_t ping_interval_ms = 25000;
    uint64_t ping_timeout_ms = 20000;
    friend bool operator==(const Open&, const Open&) = default;
};
struct Close {
    friend bool operator==(const Close&, const Close&) = default;
};
struct Ping {
    friend bool operator==(const Ping&, const Ping&) = default;
};
struct Pong {
    friend bool operator==(const Pong&, const Pong&) = default;
};
struct Connect {
    std::string ns;
    friend bool operator==(const Connect&, const Connect&) = default;
};
struct ConnectError {
    std::string ns;
    std::string message;
    friend bool operator==(const ConnectError&, const ConnectError&) = default;
};
struct Disconnect {
    std::string ns;
    friend bool operator==(const Disconnect&, const Disconnect&) = default;
};
struct Event {
    std::string ns;
    std::string name;
    json::Value data;
    std::optional<uint64_t> ack;
    friend bool operator==(const Event&, const Event&) = default;
};
struct Ack {
    std::string ns;
    uint64_t id = 0;
    json::Value data;
    friend bool operator==(const Ack&, const Ack&) = default;
};
struct Unknown {
    friend bool operator==(const Unknown&, const Unknown&) = default;
};
}  // namespace sio

using SioPacket = std::variant<sio::Open, sio::Close, sio::Ping, sio::Pong, sio::Connect,
                               sio::ConnectError, sio::Disconnect, sio::Event, sio::Ack,
                               sio::Unknown>;

struct SioError {
    enum class Kind : uint8_t { unreachable, dropped, stopped_answering };
    Kind kind = Kind::dropped;
    std::string detail;
    // "can't reach the server: ...", "the connection dropped: ...", "the server stopped answering"
    std::string text() const;
    friend bool operator==(const SioError&, const SioError&) = default;
};

struct SioClient {
    net::WsConnection connection;
    std::chrono::steady_clock::time_point deadline;
    std::chrono::milliseconds liveness{60000};  // the server's ping interval plus its time-out
};

// The WebSocket address of a base address: trailing "/" removed, https -> wss, http -> ws,
// then "/socket.io/?EIO=4&transport=websocket".
std::string sio_socket_address(std::string_view base_url);

// Opens the connection and waits (at most 10 s) for the server's open packet. `options` carry
// the WebSocket client's settings (tests give fixed names and their certificate).
std::expected<SioClient, SioError> sio_connect(std::string_view base_url,
                                               const net::WsOptions& options = {});

std::string sio_connect_text(std::string_view ns, const json::Value& data);
std::string sio_event_text(std::string_view ns, std::string_view event, const json::Value& data,
                           std::optional<uint64_t> ack = std::nullopt);

std::expected<void, SioError> sio_send_text(SioClient& client, std::string_view text);
// One packet, none (nothing came within 50 ms, or a frame that is no packet), or the end.
std::expected<std::optional<SioPacket>, SioError> sio_read(SioClient& client);
void sio_close(SioClient& client);

SioPacket parse_sio_packet(std::string_view text);

}  // namespace tandra::chat
