#include "render/sources/plugin_frames/performance_counter.h"

#include <time.h>

#include <algorithm>

namespace tandra::render::plugin_frames {

uint64_t counter_nanoseconds(uint64_t counter, uint64_t frequency) {
    const unsigned __int128 ns =
        static_cast<unsigned __int128>(counter) * 1'000'000'000u / std::max<uint64_t>(frequency, 1);
    return ns > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(ns);
}

uint64_t performance_counter_ns() {
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    const uint64_t counter =
        static_cast<uint64_t>(now.tv_sec) * 1'000'000'000u + static_cast<uint64_t>(now.tv_nsec);
    return counter_nanoseconds(counter, 1'000'000'000u);
}

}  // namespace tandra::render::plugin_frames
