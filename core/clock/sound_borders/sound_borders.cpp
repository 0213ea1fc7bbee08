#include "clock/sound_borders/sound_borders.h"

#include <variant>

namespace tandra {
namespace {

bool followed_sound_above(const AudioFollow& follow, const SourceMeterDb& levels,
                          double threshold_db) {
    constexpr LevelDirection above = LevelDirection::above;
    if (std::holds_alternative<FollowProgram>(follow)) {
        return any_level_past(levels, threshold_db, above);
    }
    if (const auto* one = std::get_if<FollowSource>(&follow)) {
        return any_listed_level_past(levels, std::span(&one->source, 1), threshold_db, above);
    }
    return any_listed_level_past(levels, std::get<FollowSources>(follow).sources, threshold_db,
                                 above);
}

}  // namespace

bool border_audio_triggered(const Item& item, const SourceMeterDb& levels) {
    if (!item.visible || !item.look || !item.look->border || !item.look->border->audio) {
        return false;
    }
    const BorderAudio& audio = *item.look->border->audio;
    return followed_sound_above(audio.follow, levels, audio.threshold_db);
}

bool any_audio_border_triggered(const ModelState& state, const SourceMeterDb& levels) {
    for (const auto& [id, scene] : state.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            for (const Item& item : layout.items) {
                if (border_audio_triggered(item, levels)) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace tandra
