#pragma once
// The WHIP sink's writing thread, "tandra-out-whip". It waits out a long stream delay (phase
// "delayed", then "connecting"), starts the publication, and then, a round at a time: takes a
// packet (waiting at most 100 ms) and queues it as a media message (video on the layer its slot
// maps to, as Annex B with the track's parameter sets on keyframes, in 90 kHz units; audio as it
// is, in 48 kHz units; packets of unmapped slots are dropped); passes the publication's keyframe
// requests to the encoder and outside requests to the publication as a reconnect; and every
// 200 ms copies the publication's status into the sink's, with the send rate and the frame rate
// over each window of 1 s or more. Its counts are what reached the peer: the bytes the sessions
// sent (added up over reconnections), the frames they wrote, and the frames they dropped (while
// not connected, waiting for a keyframe, or with a full queue); what was only queued counts as
// nothing. Its first picture went out at that picture's own instant (see `LiveStart`). It ends when its channel closes, when it is told to give up,
// or when the publication has ended by itself (refused, or stopped); `finished` is then set, as
// the status's last change.

#include <atomic>
#include <chrono>
#include <cstdint>
#include <expected>
#include <memory>
#include <optional>
#include <vector>

#include "base/clock.h"
#include "base/thread.h"
#include "output/engine/outputs/sink_status.h"
#include "output/errors/output_error.h"
#include "output/sink/packet/packet_channel.h"
#include "output/sink/publish/live_start.h"
#include "output/sink/publish/publish_tracks.h"
#include "output/sink/whip/whip_publisher.h"

namespace tandra::output {

inline constexpr std::chrono::milliseconds whip_poll_interval{200};
inline constexpr std::chrono::seconds whip_rate_window{1};

struct WhipSinkJob {
    PacketReceiver packets;
    std::shared_ptr<SinkStatusCell> status = std::make_shared<SinkStatusCell>();
    WhipStart start;
    std::chrono::nanoseconds delay{0};  // the stream delay in front of the sink; 0: none
    PublishTrackMap tracks;             // one entry per stream slot; video: the layer index
    // Per video track, its parameter sets in Annex B form.
    std::vector<std::vector<uint8_t>> video_parameters;
    // The encoder's keyframe request, raised by this sink.
    std::shared_ptr<std::atomic<uint8_t>> keyframe_request =
        std::make_shared<std::atomic<uint8_t>>(0);
    // Raised by others to make the publication reconnect.
    std::shared_ptr<std::atomic<bool>> outside_request = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<const Clock> clock;  // none: the system's
    // Raised to make the sink give up at its next round.
    std::shared_ptr<std::atomic<bool>> abort = std::make_shared<std::atomic<bool>>(false);
};

// Bits per second over `seconds` from two byte counts: never below 0, the largest value beyond
// the range.
uint64_t whip_send_bps(uint64_t bytes_then, uint64_t bytes_now, double seconds);

// One WHIP sink run a round at a time; the thread calls `begin` and then `round` until it says
// the sink has ended. Tests drive the rounds themselves.
class WhipSinkRun {
  public:
    explicit WhipSinkRun(WhipSinkJob job);
    WhipSinkRun(const WhipSinkRun&) = delete;
    WhipSinkRun& operator=(const WhipSinkRun&) = delete;
    ~WhipSinkRun();

    bool begin();
    bool round();
    bool ended() const { return ended_; }

  private:
    struct RateWindow {
        std::chrono::nanoseconds start;
        uint64_t bytes = 0;
        uint64_t frames = 0;
    };
    std::chrono::nanoseconds now() const;
    void send(EncodedPacket packet);
    void pass_requests();
    void poll();
    void end();
    // The publication's figures into the status, with the bytes of every session so far.
    void copy_status(const WhipStatus& whip, SinkStatus& status);

    WhipSinkJob job_;
    std::shared_ptr<const Clock> clock_;
    WhipPublisherPtr publisher_;
    std::optional<EncodedPacket> pending_;
    std::chrono::nanoseconds last_poll_{0};
    std::optional<RateWindow> window_;
    uint64_t earlier_sessions_bytes_ = 0;  // sent by sessions before the current one
    uint64_t session_bytes_ = 0;           // the current session's count when last seen
    LiveStart live_start_;
    bool ended_ = false;
};

// The body of "tandra-out-whip": returns when the sink has ended.
void run_whip_sink(WhipSinkJob job);

// Starts "tandra-out-whip"; a thread the system cannot make gives its text.
std::expected<NamedThread, OutputError> start_whip_sink(WhipSinkJob job);

}  // namespace tandra::output
