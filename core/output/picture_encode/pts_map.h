#pragma once
// Encoders number the pictures they are sent 0, 1, 2...; outputs want the program clock's
// picture indices, which skip where pictures were dropped. The map keeps the indices of the last
// 1024 pictures sent and turns a packet's encoder frame numbers back into them; a packet older
// or newer than the ring is placed by `step` (1 for the full picture, a rung's divisor).

#include <cstdint>
#include <deque>
#include <optional>

struct AVPacket;

namespace tandra::output {

inline constexpr size_t pts_map_capacity = 1024;

struct PtsMap {
    std::deque<int64_t> ring;  // picture indices, oldest first
    int64_t base = 0;          // encoder frame number of ring.front()
    int64_t next_frame = 0;    // frame number of the next picture sent
    int64_t step = 1;

    // The encoder frame number for picture `index`, or none when the index is not after the last
    // one sent (an out-of-order picture is not encoded).
    std::optional<int64_t> record(uint64_t index);

    // An encoder frame number as a picture index; unchanged while the ring is empty.
    int64_t picture_of(int64_t frame) const;
};

// Rewrites the packet's presentation and decoding times from frame numbers to picture indices
// (unset times stay unset), then forgets the entries before the packet's decoding time.
void restamp_packet(PtsMap& map, AVPacket& packet);

}  // namespace tandra::output
