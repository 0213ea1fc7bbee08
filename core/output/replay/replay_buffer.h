#pragma once
// The most recent stretch of one output's encoded packets, exactly as the encoders made them. The
// held span starts at a video keyframe and covers the wanted seconds where the video allows; its
// start moves to a later keyframe when the span would still cover the wanted seconds without its
// oldest keyframe group, when it grows past the wanted seconds plus one keyframe interval, or when
// it holds more payload bytes than the byte budget. Nothing is decoded or reordered. Only time and
// bytes bound it: the number of packets has no limit of its own.
//
// Invariants: no video packet is held while no keyframe is; the keyframe times are exactly the
// starts of the held keyframes, oldest first; every packet's stream index names a stream (the
// sink that fills it sees to that).

#include <cstdint>
#include <deque>
#include <expected>
#include <string>
#include <vector>

#include "output/replay/replay_packet.h"

namespace tandra::output {

inline constexpr uint32_t replay_most_seconds = 300;

class ReplayBuffer {
  public:
    // `seconds` 0 counts as 1 and above 300 as 300; `byte_budget` 0 is no byte limit; a keyframe
    // interval that is not a finite number above 0 counts as 1 s.
    ReplayBuffer(std::vector<ReplayStream> streams, uint32_t seconds, uint64_t byte_budget,
                 double keyframe_interval);
    ReplayBuffer(ReplayBuffer&&) noexcept = default;
    ReplayBuffer& operator=(ReplayBuffer&&) noexcept = default;

    // Takes the packet of stream `stream_index`, its times in num / den seconds. A video packet
    // that is not a keyframe is let go while no keyframe is held; a keyframe earlier than the
    // newest held one starts the buffer again from it; a video packet may trim the held span by
    // time and by bytes, a sound packet by bytes alone (only video moves the span's times).
    void push(PacketPtr packet, uint64_t stream_index, int32_t time_base_num,
              int32_t time_base_den);

    // A copy of everything: each packet a new reference to its payload (or with a private copy
    // of it when `own_payloads` is set), the streams with new codec parameters. FFmpeg's text when
    // it has no memory for it.
    std::expected<ReplayBuffer, std::string> copy(bool own_payloads) const;
    // Gives every packet a payload of its own (a copy's packets share the original's).
    std::expected<void, std::string> own_payloads();

    const std::deque<ReplayPacket>& packets() const { return packets_; }
    const std::vector<ReplayStream>& streams() const { return streams_; }
    const std::deque<double>& keyframe_times() const { return keyframe_times_; }
    uint64_t byte_budget() const { return byte_budget_; }
    uint64_t bytes_held() const { return bytes_held_; }
    double latest_end() const { return latest_end_; }  // of the video packets seen
    double keyframe_interval() const { return keyframe_interval_; }
    uint32_t seconds() const { return seconds_; }

  private:
    ReplayBuffer() = default;
    void clear_held();
    void trim();
    uint64_t bytes_kept_by(double cut) const;

    std::deque<ReplayPacket> packets_;  // arrival order, every stream interleaved
    std::vector<ReplayStream> streams_;
    std::deque<double> keyframe_times_;
    uint64_t byte_budget_ = 0;
    uint64_t bytes_held_ = 0;
    double latest_end_ = 0;
    double keyframe_interval_ = 1;
    uint32_t seconds_ = 1;
};

}  // namespace tandra::output
