#pragma once
// The encode's side of one sink: every packet offered is counted for the sink watch, mapped from
// the encode's stream to the sink's own slot, held back until the first video keyframe (up to 200
// sound packets wait for it), and then put into the sink's lane without ever waiting. A lane that
// is full, by packets or by bytes, drops the packet, counts it and takes nothing more until the
// next video keyframe; a lane whose thread is gone is let go.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

#include "output/engine/outputs/sink_status.h"
#include "output/sink/packet/packet_channel.h"

struct AVPacket;

namespace tandra::output {

inline constexpr size_t pending_sound_limit = 200;

// Engine stream i goes to slot `slot_of[i]`, or nowhere.
std::vector<std::optional<uint64_t>> slots_of_taken(const std::vector<bool>& taken);

class SinkFeed {
  public:
    SinkFeed(std::vector<std::optional<uint64_t>> slot_of, PacketSender lane,
             std::shared_ptr<SinkStatusCell> status,
             std::shared_ptr<std::atomic<uint64_t>> offered);

    // `stream` is the encode's stream index; stream 0 is the main video.
    void offer(const AVPacket& packet, size_t stream, int32_t time_base_num, int32_t time_base_den);

    // Lets the channel go and ends it: the writing thread ends once it has taken what is queued.
    void close();
    // Hands the channel over (to a stream delay that then feeds the sink); the feed goes on into
    // the new one.
    PacketSender swap_lane(PacketSender lane);

    bool open() const { return lane_.has_value(); }
    // A further sender on the channel, while the feed has one.
    std::optional<PacketSender> lane() const { return lane_; }
    bool awaiting_keyframe() const { return awaiting_keyframe_; }
    size_t pending() const { return pending_.size(); }
    const std::shared_ptr<std::atomic<uint64_t>>& offered() const { return offered_; }

  private:
    void forward(EncodedPacket packet);
    void count_drop();

    std::vector<std::optional<uint64_t>> slot_of_;
    std::optional<PacketSender> lane_;
    std::shared_ptr<SinkStatusCell> status_;
    std::shared_ptr<std::atomic<uint64_t>> offered_;
    std::deque<EncodedPacket> pending_;
    bool awaiting_keyframe_ = true;
    bool count_waiting_drops_ = false;  // set once the lane was found full
};

}  // namespace tandra::output
