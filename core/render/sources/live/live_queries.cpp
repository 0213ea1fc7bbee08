#include "render/sources/live/live_queries.h"

#include <cstring>
#include <functional>

namespace tandra::render {

size_t LiveIdHash::operator()(const Uuid& id) const {
    uint64_t halves[2];
    std::memcpy(halves, id.bytes.data(), sizeof(halves));
    return std::hash<uint64_t>{}(halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15u));
}

std::optional<std::string> live_status_text(const LiveRecords& records, const Uuid& source) {
    const auto found = records.find(source);
    return found == records.end() ? std::nullopt : found->second.status;
}

bool live_source_starting(const LiveRecords& records, const Uuid& source) {
    const auto found = records.find(source);
    return found == records.end() || (!found->second.picture && !found->second.status);
}

std::optional<CurrentFrameAnswer> live_current_frame(const LiveRecords& records,
                                                     const Uuid& source) {
    const auto found = records.find(source);
    if (found == records.end()) {
        return std::nullopt;
    }
    return CurrentFrameAnswer{found->second.current, found->second.generation};
}

}  // namespace tandra::render
