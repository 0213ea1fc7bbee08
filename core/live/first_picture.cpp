#include "live/first_picture.h"

#include <algorithm>

namespace tandra::live {

std::optional<FirstPicture> first_picture(
    const std::optional<std::chrono::steady_clock::time_point>& at,
    std::chrono::steady_clock::time_point asked) {
    using namespace std::chrono;
    if (!at) {
        return std::nullopt;
    }
    // The steady clock's instant on the wall clock: as long ago as it is on the steady one.
    const auto ago = duration_cast<system_clock::duration>(steady_clock::now() - *at);
    const auto wall = system_clock::now() - std::max(ago, system_clock::duration::zero());
    const auto after = std::max(*at - asked, steady_clock::duration::zero());
    return FirstPicture{
        static_cast<uint64_t>(duration_cast<milliseconds>(wall.time_since_epoch()).count()),
        static_cast<uint64_t>(duration_cast<milliseconds>(after).count())};
}

void put_first_picture(json::Object& status, const std::optional<FirstPicture>& first) {
    status["first_picture_ms"] = first ? json::Value(first->unix_ms) : json::Value(nullptr);
    status["first_picture_after_ms"] = first ? json::Value(first->after_ms) : json::Value(nullptr);
}

}  // namespace tandra::live
