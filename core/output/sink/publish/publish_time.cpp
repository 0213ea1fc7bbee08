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

namespace {

int64_t saturated(__int128 value) {
    constexpr __int128 low = std::numeric_limits<int64_t>::min();
    constexpr __int128 high = std::numeric_limits<int64_t>::max();
    return static_cast<int64_t>(value < low ? low : value > high ? high : value);
}

}  // namespace

int64_t rescale_ticks_floor(int64_t ticks, PacketTimeBase from, PacketTimeBase to) {
    const __int128 divisor = static_cast<__int128>(from.den) * to.num;
    if (divisor == 0) {
        return 0;
    }
    const __int128 dividend = static_cast<__int128>(ticks) * from.num * to.den;
    __int128 quotient = dividend / divisor;
    if (dividend % divisor != 0 && (dividend < 0) != (divisor < 0)) {
        --quotient;
    }
    return saturated(quotient);
}

int64_t scale_ticks_rounded(int64_t value, int64_t mul, int64_t div) {
    if (div == 0) {
        return 0;
    }
    const __int128 dividend = static_cast<__int128>(value) * mul;
    __int128 quotient = dividend / div;
    const __int128 rest = dividend % div;
    const __int128 rest_twice = (rest < 0 ? -rest : rest) * 2;
    const __int128 div_abs = div < 0 ? -static_cast<__int128>(div) : div;
    if (rest_twice >= div_abs) {
        quotient += (dividend < 0) != (div < 0) ? -1 : 1;
    }
    return saturated(quotient);
}

uint64_t packet_publish_time(const EncodedPacket& packet, uint64_t units_per_second) {
    const int64_t pts = packet.packet ? packet.packet->pts : 0;
    return publish_time(pts, packet.time_base, units_per_second);
}

}  // namespace tandra::output
