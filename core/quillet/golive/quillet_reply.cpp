#include "quillet/golive/quillet_reply.h"

#include <utility>

namespace tandra::quillet {

json::Value quillet_on_air_reply(const OnAirQuillet& on_air) {
    json::Array tracks;
    for (const QuilletAudioTrack& track : on_air.tracks) {
        tracks.push_back(json::Value(json::Object{
            {"display_name", json::Value(track.details.display_name.value_or(""))},
            {"name", json::Value(track.name)},
        }));
    }
    json::Array rung_kbps;
    json::Array rungs;
    for (const QualityRung& rung : on_air.ladder) {
        rung_kbps.emplace_back(uint64_t{rung.kbps});
        rungs.emplace_back(rung.name);
    }
    const uint64_t top = on_air.ladder.empty() ? 0 : on_air.ladder.front().kbps;
    return json::Value(json::Object{
        {"audio_tracks", json::Value(std::move(tracks))},
        {"bitrate", json::Value(on_air.custom ? "custom" : "automatic")},
        {"canvas", json::Value(on_air.vertical ? "vertical" : "main")},
        {"destination", json::Value("Orbisk")},
        {"encoder", json::Value(on_air.encoder)},
        {"height", json::Value(uint64_t{on_air.height})},
        {"ingest", json::Value(on_air.ingest_host)},
        {"kbps", json::Value(top)},
        {"ok", json::Value(true)},
        {"protocol", json::Value("quillet")},
        {"rung_kbps", json::Value(std::move(rung_kbps))},
        {"rungs", json::Value(std::move(rungs))},
        {"width", json::Value(uint64_t{on_air.width})},
    });
}

std::string quillet_bitrate_line(std::optional<uint32_t> custom_kbps,
                                 const std::vector<QualityRung>& ladder) {
    const std::string mode = custom_kbps ? "custom, top rung " +
                                               std::to_string(clamp_top_kbps(*custom_kbps)) + " kb/s"
                                         : std::string("automatic");
    return "[tandra-live] Quillet bitrate " + mode + ": " + ladder_summary(ladder) + "\n";
}

json::Value sign_in_first_error() {
    return json::Value(json::Object{{"error", json::Value("Sign in to Orbisk first.")}});
}

}  // namespace tandra::quillet
