#pragma once
// The Quillet sink's writing thread, "tandra-out-quillet". It waits out a long stream delay
// (phase "delayed", then "connecting"), starts the publisher, and then, a round at a time: takes
// a packet (waiting at most 100 ms) and sends it on the track its slot maps to (video as Annex B
// with the track's parameter sets on keyframes, times in microseconds; packets of unmapped slots
// are dropped); passes keyframe requests both ways; holds each new metadata list back by the
// stream delay and then sends its records to the metadata tracks of their names (records for
// other names are dropped); and every 200 ms copies the publisher's figures into the sink's
// status, its first picture going out at that picture's own instant (see `LiveStart`). It ends
// when its channel closes, when it is told to give up, or when the publisher reaches a final
// state; `finished` is then set, as the status's last change.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/thread.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"
#include "output/sink/packet/packet_channel.h"
#include "output/sink/publish/live_start.h"
#include "output/sink/publish/publish_tracks.h"
#include "output/sink/quillet/quillet_publisher.h"

namespace tandra::output {

inline constexpr std::chrono::milliseconds quillet_poll_interval{200};

struct QuilletSinkJob {
    PacketReceiver packets;
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    QuilletStart start;
    std::chrono::nanoseconds delay{0};  // the stream delay in front of the sink; 0: none
    PublishTrackMap tracks;             // one entry per stream slot
    // Per video track, its parameter sets in Annex B form.
    std::vector<std::vector<uint8_t>> video_parameters;
    std::vector<std::string> metadata_tracks;
    // The encoder's keyframe request, raised by this sink.
    std::shared_ptr<std::atomic<uint8_t>> keyframe_request =
        std::make_shared<std::atomic<uint8_t>>(0);
    // Raised by others who want a keyframe from the publication.
    std::shared_ptr<std::atomic<bool>> outside_request = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<MetaBoard> metadata;  // none: the output has no timed metadata
    std::shared_ptr<const Clock> clock;   // none: the system's
    // Raised to make the sink give up at its next round.
    std::shared_ptr<std::atomic<bool>> abort = std::make_shared<std::atomic<bool>>(false);
};

// One Quillet sink run a round at a time; the thread calls `begin` and then `round` until it says
// the sink has ended. Tests drive the rounds themselves.
class QuilletSinkRun {
  public:
    explicit QuilletSinkRun(QuilletSinkJob job);
    QuilletSinkRun(const QuilletSinkRun&) = delete;
    QuilletSinkRun& operator=(const QuilletSinkRun&) = delete;
    ~QuilletSinkRun();

    // The wait for the stream delay and the publisher's start; false when the sink has ended.
    bool begin();
    // One pass of the loop; false once the sink has ended.
    bool round();
    bool ended() const { return ended_; }

  private:
    struct DueMetadata {
        std::chrono::nanoseconds due;
        std::vector<MetadataRecord> records;
    };
    std::chrono::nanoseconds now() const;
    void send(EncodedPacket packet);
    void pass_requests();
    void pass_metadata();
    void poll();
    void end();

    QuilletSinkJob job_;
    std::shared_ptr<const Clock> clock_;
    QuilletPublisherPtr publisher_;
    std::optional<EncodedPacket> pending_;
    std::deque<DueMetadata> metadata_;
    std::chrono::nanoseconds last_poll_{0};
    uint64_t bytes_ = 0;
    uint64_t packets_ = 0;
    uint64_t video_frames_ = 0;
    LiveStart live_start_;
    bool ended_ = false;
};

// The body of "tandra-out-quillet": returns when the sink has ended.
void run_quillet_sink(QuilletSinkJob job);

// Starts "tandra-out-quillet"; a thread the system cannot make gives its text.
std::expected<NamedThread, OutputError> start_quillet_sink(QuilletSinkJob job);

}  // namespace tandra::output
