#pragma once
// What the WHIP sink uses of a WHIP publication: its handle (the media queue it never waits on,
// the status it copies, the stop that ends it, and the keyframe-request and reconnect-request
// flags), the media messages it queues and the status record it reads.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandra::output {

enum class WhipStateKind : uint8_t { Connecting, Live, Reconnecting, Refused, Stopped };

struct WhipState {
    WhipStateKind kind = WhipStateKind::Connecting;
    uint64_t delay_ms = 0;  // reconnecting: the wait before the next attempt
    uint32_t attempt = 0;   // reconnecting: the attempt that follows
    std::string refusal;    // refused: the server's reason
    friend bool operator==(const WhipState&, const WhipState&) = default;
};

struct WhipStatus {
    WhipState state;
    std::optional<std::string> last_error;
    std::optional<std::string> network_card;
    std::optional<std::string> network_note;
    std::optional<uint64_t> bandwidth_estimate;  // bit/s
    std::optional<double> rtt_ms;
    uint32_t loss_known = 0;
    float loss_fraction = 0;
    std::optional<std::chrono::nanoseconds> connected_for;
    std::vector<bool> active_layers;
    uint64_t video_frames_sent = 0;
    uint64_t audio_frames_sent = 0;
    uint64_t frames_dropped = 0;
    uint64_t keyframe_requests = 0;
    uint64_t nacks = 0;
    uint64_t bytes_sent = 0;
    uint32_t failed_retries = 0;
    uint32_t short_sessions = 0;
    uint32_t layers_dropped = 0;
    uint32_t layers_restored = 0;
    bool single_quality = false;
    friend bool operator==(const WhipStatus&, const WhipStatus&) = default;
};

using WhipBytes = std::shared_ptr<const std::vector<uint8_t>>;

enum class WhipMessageKind : uint8_t { Video = 0, Audio = 1 };

// One entry of the media queue. Video: layer 0 is the base encode; time in 90 kHz units. Audio:
// time in 48 kHz units. The bytes are copied once into a shared block when the message is made.
struct WhipMessage {
    WhipMessageKind kind = WhipMessageKind::Video;
    bool keyframe = false;
    uint64_t layer = 0;
    uint64_t time = 0;
    WhipBytes bytes;
};

class WhipPublisher {
  public:
    virtual ~WhipPublisher() = default;
    // Never waits: a message the queue has no room for is dropped and counted.
    virtual void queue_message(WhipMessage message) = 0;
    // A copy of the status.
    virtual WhipStatus status_snapshot() = 0;
    // Stops the publication, waits for its thread and gives the last status.
    virtual WhipStatus finish() = 0;

    // Raised by the publication when the encoder must produce a keyframe; taken by the sink.
    std::atomic<bool> keyframe_request{false};
    // Raised by the sink to make the publication start a new session; taken by the publication.
    std::atomic<bool> reconnect_request{false};
};

using WhipPublisherPtr = std::unique_ptr<WhipPublisher>;
// Starts the publication with its configuration, which the caller binds in.
using WhipStart = std::function<WhipPublisherPtr()>;

inline void whip_queue_message(WhipPublisher& publisher, WhipMessage message) {
    publisher.queue_message(std::move(message));
}
inline WhipStatus whip_status_snapshot(WhipPublisher& publisher) {
    return publisher.status_snapshot();
}
inline WhipStatus whip_finish(WhipPublisher& publisher) {
    return publisher.finish();
}

}  // namespace tandra::output
