#pragma once
// The encode's side of one sink: every packet offered is counted for the sink watch, mapped from
// the encode's stream to the sink's own slot, held back until the first video keyframe (up to 200
// sound packets wait for it, a minute's worth for a recording; a keyframe before the start floor
// does not count), passed through
// the pause splice, and then put into the sink's lane. A network sink's lane is never waited on:
// one that is full, by packets or by bytes, drops the packet, counts it (as dropped while starting
// before a pushed stream first went live) and takes nothing more until the next video keyframe. A
// recording's lane is waited on and loses nothing. A lane whose thread is gone is let go. Each
// picture is stamped with when it is to be seen: its own instant on the encode's time line, later
// by the stream delay in front of the sink.

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "output/engine/beat/encode_beat.h"
#include "output/engine/outputs/sink_status.h"
#include "output/sink/packet/packet_channel.h"
#include "output/sink/splice/pause_splice.h"

struct AVPacket;

namespace tandra::output {

inline constexpr size_t pending_sound_limit = 200;
// A recording's sound waits as long as a minute for its first keyframe: a starved encoder's first
// picture can come out many seconds after the sound began, and the file keeps all of it.
inline constexpr size_t recording_pending_sound_limit = 2813;

// Engine stream i goes to slot `slot_of[i]`, or nowhere.
std::vector<std::optional<uint64_t>> slots_of_taken(const std::vector<bool>& taken);

struct SinkFeedMode {
    bool blocking = false;       // a recording: wait for room, drop nothing
    bool bounded_close = false;  // a pushed stream: drops before it went live count apart
};

// Where the sink's pictures lie in time: the encode's beat (picture 0's instant; none: the
// pictures are not stamped) and the stream delay in front of the sink.
struct SinkFeedTimes {
    std::shared_ptr<const EncodeBeat> beat;
    std::chrono::nanoseconds delay{0};
};

class SinkFeed {
  public:
    SinkFeed(std::vector<std::optional<uint64_t>> slot_of, PacketSender lane,
             std::shared_ptr<SinkStatusCell> status,
             std::shared_ptr<std::atomic<uint64_t>> offered, SinkFeedMode mode = {},
             SinkFeedTimes times = {});

    // `stream` is the encode's stream index; stream 0 is the main video.
    void offer(const AVPacket& packet, size_t stream, int32_t time_base_num, int32_t time_base_den);

    // Lets the channel go and ends it: the writing thread ends once it has taken what is queued.
    void close();
    // Hands the channel over (to a stream delay that then feeds the sink); the feed goes on into
    // the new one.
    PacketSender swap_lane(PacketSender lane);

    // Pauses the sink at the video position `position`, or resumes it (its first keyframe not
    // before `position`); the status's paused flag follows. Gives whether the sink is paused.
    bool set_paused(bool paused, std::optional<int64_t> position);
    // While the feed waits for a keyframe, one without a time or earlier than `floor` is not
    // taken; cleared once the awaited keyframe has passed.
    void set_start_floor(std::optional<int64_t> floor) { start_floor_ = floor; }
    // Counts one packet dropped on the way to the sink; a picture dropped once the sink went live
    // is one its viewers lack, counted apart too.
    void count_dropped(bool video = false);

    bool open() const { return lane_.has_value(); }
    // A further sender on the channel, while the feed has one.
    std::optional<PacketSender> lane() const { return lane_; }
    bool awaiting_keyframe() const { return awaiting_keyframe_; }
    size_t pending() const { return pending_.size(); }
    const std::shared_ptr<std::atomic<uint64_t>>& offered() const { return offered_; }
    const SpliceState& splice() const { return splice_; }
    // The first time and the latest end of the sink's video packets, in the video's units.
    std::optional<std::pair<int64_t, int64_t>> video_span() const { return video_span_; }

  private:
    // The sink's own copy of an offered packet, a picture stamped with when it is to be seen.
    EncodedPacket copy_of(const AVPacket& packet, size_t stream, uint64_t slot,
                          int32_t time_base_num, int32_t time_base_den) const;
    void forward(EncodedPacket packet);
    void deliver(EncodedPacket packet);

    std::vector<std::optional<uint64_t>> slot_of_;
    std::optional<PacketSender> lane_;
    std::shared_ptr<SinkStatusCell> status_;
    std::shared_ptr<std::atomic<uint64_t>> offered_;
    std::deque<EncodedPacket> pending_;
    bool awaiting_keyframe_ = true;
    bool count_waiting_drops_ = false;  // set once the lane was found full
    std::optional<int64_t> start_floor_;
    // After the awaited keyframe: sound that ends before it, given back late by the sound
    // encoder, is not this sink's. Cleared by the first sound that ends after it.
    std::optional<double> sound_floor_s_;
    SpliceState splice_;
    std::optional<std::pair<int64_t, int64_t>> video_span_;
    SinkFeedMode mode_;
    SinkFeedTimes times_;
};

}  // namespace tandra::output
