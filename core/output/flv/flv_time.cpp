#include "output/flv/flv_time.h"

#include <limits>

namespace tandra::output::flv {

int64_t milliseconds_of(int64_t t, int32_t num, int32_t den) {
    if (den == 0) {
        den = 1;
    }
    const __int128 product = static_cast<__int128>(t) * num * 1000;
    const __int128 ms = product / den;
    if (ms > std::numeric_limits<int64_t>::max()) {
        return std::numeric_limits<int64_t>::max();
    }
    if (ms < std::numeric_limits<int64_t>::min()) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(ms);
}

}  // namespace tandra::output::flv
