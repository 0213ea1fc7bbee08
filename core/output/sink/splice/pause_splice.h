#pragma once
// The pause splice of one sink. The send path hands every packet to `splice_packet` and sends
// what it gives back, in order. While paused, video before the pause's position and other tracks
// before the video's cut still go out; the rest is dropped. After the resume nothing goes out
// until the video delivers a keyframe (at or after the resume position); the other tracks wait
// in a queue of at most 400 packets. From that keyframe on every track is shifted so that it
// continues exactly at its last end time, with neither a gap nor an overlap. A packet without a
// duration (the encoders give pictures none) lasts its track's step from one packet to the next.

#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "output/sink/packet/encoded_packet.h"

namespace tandra::output {

inline constexpr size_t splice_queue_limit = 400;

struct SpliceState {
    std::optional<int64_t> pause_origin;    // video time-base units: where the pause cut
    std::optional<int64_t> keyframe_floor;  // the first keyframe after a resume is not earlier
    std::optional<double> cut_seconds;      // the video's cut on the shifted time line
    // Per output track, grown on demand.
    std::vector<int64_t> offsets;  // subtracted from the packets' times
    std::vector<std::optional<int64_t>> track_end;  // shifted end of the latest packet sent
    std::vector<std::optional<PacketTimeBase>> time_bases;
    std::vector<std::optional<int64_t>> resume_at;  // raw time a track is taken again from
    std::vector<std::optional<int64_t>> last_seen;  // the latest decode time offered
    std::vector<int64_t> step;  // the smallest rise between offered packets; 0: none yet
    std::deque<EncodedPacket> queue;  // waiting for the video keyframe
    bool discarding = false;          // paused
    bool resuming = false;            // resumed, the keyframe not yet there
};

// The packets to send now for `packet` (which the splice takes; a dropped one is released).
// `video_taken`: the sink takes the output's video track, at output index `video_index`.
std::vector<EncodedPacket> splice_packet(SpliceState& state, EncodedPacket packet,
                                         bool video_taken, uint64_t video_index);

// Pauses (at the video position `position`) or resumes (the keyframe floor at `position`); only
// a change of state changes anything. Gives `discarding` after the change.
bool splice_set_paused(SpliceState& state, bool paused, std::optional<int64_t> position);

}  // namespace tandra::output
