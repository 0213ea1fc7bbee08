#pragma once
// A Quillet session as the link uses it, and the connectors that open sessions to an ingest,
// over the system's default route or bound to one network card. The session's status codes
// arrive on its event channel; the library session is closed when the last holder lets go.

#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/channel.h"
#include "output/stream/trace/socket_address.h"
#include "quillet/session/track_details.h"

namespace tandra::quillet {

class QuilletSession {
  public:
    virtual ~QuilletSession() = default;
    virtual int32_t set_producer(std::string_view kind, std::string_view source,
                                 std::string_view agent) = 0;
    // The track handle; above 0 is success.
    virtual int32_t register_track(std::string_view name, std::string_view codec,
                                   std::span<const uint8_t> init, const TrackDetails& details) = 0;
    virtual int32_t update_track(int32_t track, const TrackDetails& details) = 0;
    // 1 on air, 0 off air, -1 unknown.
    virtual int32_t set_on_air(int32_t track, int32_t state) = 0;
    // The same work as update_track; the library posts its catalog again.
    virtual int32_t update_track_details(int32_t track, const TrackDetails& details) = 0;
    // 0 when the library took a copy of the bytes, -1 when it refused the frame.
    virtual int32_t publish_frame(int32_t track, std::span<const uint8_t> frame, uint64_t time_us,
                                  bool keyframe) = 0;
    // Nothing when the library no longer has a session behind the handle.
    virtual std::optional<DeliveryCounts> delivery_counts() = 0;
    virtual std::optional<PublishStats> stats() = 0;
};

using SessionEvents = Receiver<int32_t>;

struct OpenedSession {
    std::shared_ptr<QuilletSession> session;
    SessionEvents events;
};

// The network card a session sends from.
struct CardBinding {
    std::string name;  // empty: passed as absent
    uint32_t index = 0;
    std::optional<output::stream::IpAddress> ipv4;
    std::optional<output::stream::IpAddress> ipv6;
    friend bool operator==(const CardBinding&, const CardBinding&) = default;
};

inline constexpr std::string_view refused_address_text = "the Quillet client refused the address";

class QuilletConnector {
  public:
    virtual ~QuilletConnector() = default;
    virtual std::expected<OpenedSession, std::string> connect(std::string_view url) = 0;
    // Without a binding, over the system's default route, as connect.
    virtual std::expected<OpenedSession, std::string> connect_on_card(
        std::string_view url, const std::optional<CardBinding>& card) = 0;
    virtual bool can_choose_card() const = 0;
};

// No certificate pin.
class DefaultConnector final : public QuilletConnector {
  public:
    std::expected<OpenedSession, std::string> connect(std::string_view url) override;
    std::expected<OpenedSession, std::string> connect_on_card(
        std::string_view url, const std::optional<CardBinding>& card) override;
    bool can_choose_card() const override { return true; }
};

// Passes its pin as the library's server-certificate SHA-256 option (a local test ingest).
class PinnedConnector final : public QuilletConnector {
  public:
    explicit PinnedConnector(std::string pin) : pin_(std::move(pin)) {}
    std::expected<OpenedSession, std::string> connect(std::string_view url) override;
    std::expected<OpenedSession, std::string> connect_on_card(
        std::string_view url, const std::optional<CardBinding>& card) override;
    bool can_choose_card() const override { return true; }

  private:
    std::string pin_;
};

// Opens one library session: with a pin or none, bound to a card or not.
std::expected<OpenedSession, std::string> open_quillet_session(
    std::string_view url, const std::optional<std::string>& pin,
    const std::optional<CardBinding>& card);

// A copy of the text without its NUL bytes (the library reads NUL-terminated texts).
std::string library_text(std::string_view text);

}  // namespace tandra::quillet
