#include "output/sink/publish/publish_time.h"

extern "C" {
#include <libavcodec/packet.h>
}

#include <limits>

namespace tandra::output {

uint64_t publish_time(int64_t pts, PacketTimeBase time_base, uint64_t units_per_second) {
    if (pts <= 0 || time_base.num <= 0) {
        return 0;  // also AV_NOPTS_VALUE, the lowest value
    }
    const __int128 den = time_base.den < 2 ? 1 : time_base.den;
    const unsigned __int128 product = static_cast<unsigned __int128>(pts) *
                                      static_cast<unsigned __int128>(time_base.num) *
                                      static_cast<unsigned __int128>(units_per_second);
    const unsigned __int128 value = product / static_cast<unsigned __int128>(den);
    constexpr uint64_t largest = std::numeric_limits<uint64_t>::max();
    return value > largest ? largest : static_cast<uint64_t>(value);
}

uint64_t packet_publish_time(const EncodedPacket& packet, uint64_t units_per_second) {
    const int64_t pts = packet.packet ? packet.packet->pts : 0;
    return publish_time(pts, packet.time_base, units_per_second);
}

}  // namespace tandra::output
