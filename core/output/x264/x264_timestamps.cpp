#include "output/x264/x264_timestamps.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "base/saturate.h"

namespace tandra {
namespace {

// Rounded half away from zero; NaN is 0 and the ends saturate.
int64_t round_index(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    const double r = std::round(value);
    if (r > 9.223372036854775e18) {
        return std::numeric_limits<int64_t>::max();
    }
    if (r < -9.223372036854775e18) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(r);
}

}  // namespace

X264Stamps map_x264_packet_times(TimestampBook& book, int64_t dts_ms, int32_t cts_ms,
                                 uint32_t fps_num, uint32_t fps_den) {
    const double r = static_cast<double>(fps_num) / (std::max<uint32_t>(fps_den, 1) * 1000.0);
    const int64_t P = round_index(static_cast<double>(saturating_add(dts_ms, cts_ms)) * r);
    const int64_t D = round_index(static_cast<double>(dts_ms) * r);
    if (!book.output_base) {
        book.output_base = P;
    }
    const int64_t p = saturating_sub(P, *book.output_base);
    const int64_t d = saturating_sub(D, *book.output_base);
    const int64_t u = book.first_input.value_or(0);
    const auto j = static_cast<int64_t>(std::min<uint64_t>(book.popped, INT64_MAX));
    const auto n = static_cast<int64_t>(book.queue.size());
    const auto mapped = [&](int64_t i) {
        if (i < j || n == 0) {
            return saturating_add(u, i);
        }
        if (i - j < n) {
            return book.queue[static_cast<size_t>(i - j)];
        }
        return saturating_add(book.queue.back(), saturating_add(i - j - n, 1));
    };
    X264Stamps out;
    out.pts = mapped(p);
    out.dts = std::min(mapped(d), out.pts);
    if (!(d <= j) && !book.queue.empty()) {
        while (static_cast<int64_t>(book.popped) < d && !book.queue.empty()) {
            book.queue.pop_front();
            ++book.popped;
        }
    }
    return out;
}

}  // namespace tandra
