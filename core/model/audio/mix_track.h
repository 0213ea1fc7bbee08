#pragma once
// One audio track of the Quillet catalog: the stream mix, a source, a send, or a bucket of
// sounds that a viewer's player can mix itself, with whether it belongs in the VOD.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"

namespace tandra {

enum class MixTrackKind : uint8_t { program, source, send, hidden, other, stem };

struct MixTrack {
    std::string track_name;  // unique within the list
    std::optional<std::string> display_name;
    std::optional<std::string> group_id;
    std::optional<std::string> group_name;
    std::optional<std::string> source_id;         // "uuid:" and the id text
    std::optional<std::string> audio_visibility;  // the catalog's word, "publicDropVod"...
    std::optional<std::string> role;              // "program" or "stem"
    std::optional<double> default_volume;         // 0 to 1
    std::optional<bool> default_muted;
    std::optional<bool> exclude_from_vod;
    std::optional<bool> on_air;
    std::optional<std::vector<Uuid>> members;  // none: everything
    uint32_t bit_rate_kbps = 96;
    MixTrackKind kind = MixTrackKind::source;
    friend bool operator==(const MixTrack&, const MixTrack&) = default;
};

}  // namespace tandra
