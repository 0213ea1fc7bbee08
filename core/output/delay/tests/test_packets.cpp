#include "test_packets.h"

#include <algorithm>

namespace tandra::output::testing {

std::vector<TimedPacket> make_stream(const StreamShape& shape, std::chrono::seconds seconds,
                                     const std::shared_ptr<int>& alive) {
    std::vector<TimedPacket> packets;
    const int64_t end_ns = std::chrono::nanoseconds(seconds).count();

    // A group of pictures carries the video's bytes of its seconds; its keyframe weighs as much
    // as `keyframe_weight` later pictures.
    const uint64_t group_bytes =
        shape.video_bits_per_second / 8 * shape.pictures_per_group / shape.pictures_per_second;
    const uint64_t shares = shape.keyframe_weight + shape.pictures_per_group - 1;
    const uint64_t picture_bytes = group_bytes / shares;
    const uint64_t keyframe_bytes = picture_bytes * shape.keyframe_weight;
    for (int64_t n = 0;; ++n) {
        const int64_t at = n * 1000000000 / shape.pictures_per_second;
        if (at >= end_ns) {
            break;
        }
        const bool key = n % shape.pictures_per_group == 0;
        packets.push_back({std::chrono::nanoseconds(at),
                           {0, key ? keyframe_bytes : picture_bytes, key, 0, alive}});
    }

    // 1024 samples at 48 kHz: 46.875 packets a second.
    const uint64_t audio_bytes_per_second = shape.audio_bits_per_second / 8;
    for (int64_t n = 0;; ++n) {
        const int64_t at = n * 1024 * 1000000000 / 48000;
        if (at >= end_ns) {
            break;
        }
        // Sizes that add up to the rate exactly: the bytes due by the packet's end minus those
        // already given.
        const uint64_t before = static_cast<uint64_t>(n) * 1024 * audio_bytes_per_second / 48000;
        const uint64_t after = static_cast<uint64_t>(n + 1) * 1024 * audio_bytes_per_second / 48000;
        packets.push_back({std::chrono::nanoseconds(at), {0, after - before, false, 1, alive}});
    }

    std::stable_sort(packets.begin(), packets.end(),
                     [](const TimedPacket& a, const TimedPacket& b) {
                         if (a.at != b.at) {
                             return a.at < b.at;
                         }
                         return a.packet.slot < b.packet.slot;  // the picture first
                     });
    uint64_t id = 0;
    for (TimedPacket& timed : packets) {
        timed.packet.id = ++id;
    }
    return packets;
}

}  // namespace tandra::output::testing
