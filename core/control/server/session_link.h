#pragma once
// What a control session's loop reads from and writes to: a plain WebSocket carrying JSON texts,
// the same WebSocket carrying them in encrypted frames, or a relayed device's channel. The loop
// is the same for all three; each link turns its own messages into texts and end reasons.

#include <chrono>
#include <expected>
#include <string>
#include <string_view>

#include "control/proto/noise.h"
#include "control/relay/relay_link.h"
#include "net/ws/ws_server.h"

namespace tandra::control {

struct LinkInput {
    enum class Kind : uint8_t { nothing, text, binary, end };
    Kind kind = Kind::nothing;
    std::string data;  // the text, or the end reason
};

class SessionLink {
  public:
    virtual ~SessionLink() = default;
    // One incoming message within `wait`: a complete text, a binary message (plain links only),
    // nothing, or the reason the session ends.
    virtual LinkInput next(std::chrono::milliseconds wait) = 0;
    virtual std::expected<void, std::string> send(std::string_view text) = 0;
    // The link's goodbye at the session's end.
    virtual void finish() = 0;
};

// Why a WebSocket read failed, as a device's session end says it.
std::string disconnect_reason(const Error& error);

class PlainWsLink final : public SessionLink {
  public:
    explicit PlainWsLink(net::WsServerConnection& ws) : ws_(ws) {}
    LinkInput next(std::chrono::milliseconds wait) override;
    std::expected<void, std::string> send(std::string_view text) override;
    void finish() override { ws_.close(); }

  private:
    net::WsServerConnection& ws_;
};

// Each text goes in frames, one binary message each; a text message ends the session.
class NoiseWsLink final : public SessionLink {
  public:
    NoiseWsLink(net::WsServerConnection& ws, NoiseSession session)
        : ws_(ws), session_(std::move(session)) {}
    LinkInput next(std::chrono::milliseconds wait) override;
    std::expected<void, std::string> send(std::string_view text) override;
    void finish() override { ws_.close(); }
    // Whether any frame of the client's decrypted.
    bool heard_any() const { return frames_opened_ > 0; }

  private:
    net::WsServerConnection& ws_;
    NoiseSession session_;
    uint64_t frames_opened_ = 0;
};

// A relayed device's channel; the relay link closes it after the session.
class RelayedLink final : public SessionLink {
  public:
    explicit RelayedLink(RelayDeviceChannel& channel) : channel_(channel) {}
    LinkInput next(std::chrono::milliseconds wait) override;
    std::expected<void, std::string> send(std::string_view text) override;
    void finish() override {}

  private:
    RelayDeviceChannel& channel_;
};

}  // namespace tandra::control
