#pragma once
// What going live over Quillet answers when the stream is on air, and the line it writes about
// the bitrate: only the ingest host, never the publish address.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "quillet/golive/publish_target.h"
#include "quillet/golive/quillet_tracks.h"
#include "quillet/ladder/quality_ladder.h"

namespace tandra::quillet {

struct OnAirQuillet {
    std::string ingest_host;
    bool vertical = false;
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<QualityRung> ladder;  // never empty
    bool custom = false;
    std::string encoder;
    std::vector<QuilletAudioTrack> tracks;
};

// {"audio_tracks":[{"display_name","name"}],"bitrate","canvas","destination":"Orbisk","encoder",
// "height","ingest","kbps","ok":true,"protocol":"quillet","rung_kbps","rungs","width"}.
json::Value quillet_on_air_reply(const OnAirQuillet& on_air);

// "[tandra-live] Quillet bitrate automatic: <summary>\n", or "custom, top rung N kb/s" as mode.
std::string quillet_bitrate_line(std::optional<uint32_t> custom_kbps,
                                 const std::vector<QualityRung>& ladder);

// {"error":"Sign in to Orbisk first."}
json::Value sign_in_first_error();

}  // namespace tandra::quillet
