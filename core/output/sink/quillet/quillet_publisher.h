#pragma once
// What the Quillet sink uses of a Quillet publisher: the handle of a started publication, which
// owns the connection, the tracks and the protocol; its figures; and the board of timed metadata
// the sink takes new record lists from.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/named_lock.h"
#include "output/engine/outputs/sink_status.h"

namespace tandra::output {

// One timed metadata record, addressed to a metadata track by its name (exact bytes).
struct MetadataRecord {
    std::string track;
    std::vector<uint8_t> body;
    friend bool operator==(const MetadataRecord&, const MetadataRecord&) = default;
};

// Stopped and Failed are final: the publication has ended. A failed one carries its reason.
enum class QuilletState : uint8_t { Connecting, Live, Reconnecting, Stopped, Failed };

struct QuilletFigures {
    QuilletState state = QuilletState::Connecting;
    std::optional<std::string> reason;      // why the publication ended (final states)
    std::optional<std::string> last_error;  // why the last connection ended
    std::optional<uint64_t> reconnect_in_ms;
    std::optional<std::string> network;
    std::optional<std::string> network_note;
    std::optional<uint64_t> bandwidth_bps;
    std::optional<double> rtt_ms;
    std::optional<float> loss;
    uint64_t video_frames_sent = 0;
    uint64_t frames_dropped = 0;
    uint64_t bytes_sent = 0;
    uint64_t keyframe_requests = 0;
    uint32_t reconnects = 0;
    uint32_t active_tracks = 0;
    bool single_quality = false;
    friend bool operator==(const QuilletFigures&, const QuilletFigures&) = default;
};

inline bool quillet_final(QuilletState state) {
    return state == QuilletState::Stopped || state == QuilletState::Failed;
}

class QuilletPublisher {
  public:
    virtual ~QuilletPublisher() = default;
    virtual void send_video(uint64_t track, std::span<const uint8_t> frame, uint64_t time_us,
                            bool keyframe) = 0;
    virtual void send_audio(uint64_t track, std::span<const uint8_t> frame, uint64_t time_us) = 0;
    virtual void send_metadata(uint64_t track, const MetadataRecord& record) = 0;
    virtual QuilletFigures poll_figures() = 0;
    // Copies the figures just polled into the sink's status (the caller holds "sink status");
    // a publisher with a richer record of its own may copy that instead.
    virtual void publish_status(const QuilletFigures& figures, SinkStatus& status) const;
    // Ends the publication; the figures polled after it are final.
    virtual void close() = 0;

    // Raised by the publisher when its receivers need a keyframe; taken by the sink.
    std::atomic<bool> keyframe_wanted{false};
    // Raised by the sink when someone outside asks for one; taken by the publisher.
    std::atomic<bool> keyframe_request{false};
};

using QuilletPublisherPtr = std::unique_ptr<QuilletPublisher>;
// Starts the publication with its configuration, which the caller binds in.
using QuilletStart = std::function<QuilletPublisherPtr()>;

// The output's timed metadata, behind the lock "meta board": the newest list of records not yet
// taken.
class MetaBoard {
  public:
    // Replaces a list not yet taken.
    void post(std::vector<MetadataRecord> records);
    std::optional<std::vector<MetadataRecord>> take();

  private:
    NamedLock<std::optional<std::vector<MetadataRecord>>> records_{"meta board"};
};

}  // namespace tandra::output
