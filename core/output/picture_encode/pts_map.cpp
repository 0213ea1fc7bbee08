#include "output/picture_encode/pts_map.h"

extern "C" {
#include <libavcodec/packet.h>
#include <libavutil/avutil.h>
}

#include "base/saturate.h"

namespace tandra::output {

std::optional<int64_t> PtsMap::record(uint64_t index) {
    const int64_t picture = saturating_from_u64(index);
    if (!ring.empty() && picture <= ring.back()) return std::nullopt;
    if (ring.empty()) base = next_frame;
    ring.push_back(picture);
    const int64_t frame = next_frame;
    next_frame = saturating_add(next_frame, 1);
    while (ring.size() > pts_map_capacity) {
        ring.pop_front();
        base = saturating_add(base, 1);
    }
    return frame;
}

int64_t PtsMap::picture_of(int64_t frame) const {
    if (ring.empty()) return frame;
    const int64_t n = saturating_sub(frame, base);
    const int64_t length = static_cast<int64_t>(ring.size());
    if (n < 0) return saturating_add(ring.front(), saturating_mul(n, step));
    if (n < length) return ring[static_cast<size_t>(n)];
    return saturating_add(ring.back(), saturating_mul(n - length + 1, step));
}

void restamp_packet(PtsMap& map, AVPacket& packet) {
    if (map.ring.empty()) return;
    if (packet.pts != AV_NOPTS_VALUE) packet.pts = map.picture_of(packet.pts);
    if (packet.dts == AV_NOPTS_VALUE) return;
    const int64_t decoded_frame = packet.dts;
    packet.dts = map.picture_of(packet.dts);
    while (map.base < decoded_frame && map.ring.size() > 1) {
        map.ring.pop_front();
        ++map.base;
    }
}

}  // namespace tandra::output
