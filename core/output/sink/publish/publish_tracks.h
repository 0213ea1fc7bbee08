#pragma once
// How a publishing sink maps its stream slots onto the publisher's tracks: one entry per slot, in
// slot order, with the track's kind and its index among the publisher's tracks of that kind.

#include <cstdint>
#include <optional>
#include <vector>

namespace tandra::output {

enum class PublishTrackKind : uint8_t { Video, Audio };

struct PublishTrack {
    PublishTrackKind kind = PublishTrackKind::Video;
    uint64_t index = 0;
    friend bool operator==(const PublishTrack&, const PublishTrack&) = default;
};

using PublishTrackMap = std::vector<PublishTrack>;

inline std::optional<PublishTrack> track_of_slot(const PublishTrackMap& map, uint64_t slot) {
    if (slot >= map.size()) {
        return std::nullopt;
    }
    return map[slot];
}

}  // namespace tandra::output
