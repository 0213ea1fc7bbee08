#include "ffi/sound_borders/sound_borders.h"

#include <variant>

#include "base/uuid.h"

namespace tandra {
namespace {

// A missing meter or a level that is not a number is never above any threshold.
bool above(const SourceMeterDb& levels, const Uuid& source, double threshold_db) {
    auto found = levels.find(uuid_text(source));
    return found != levels.end() && found->second > threshold_db;
}

bool followed_sound_above(const AudioFollow& follow, const SourceMeterDb& levels,
                          double threshold_db) {
    if (std::holds_alternative<FollowProgram>(follow)) {
        for (const auto& [source, level] : levels) {
            if (level > threshold_db) {
                return true;
            }
        }
        return false;
    }
    if (const auto* one = std::get_if<FollowSource>(&follow)) {
        return above(levels, one->source, threshold_db);
    }
    for (const Uuid& source : std::get<FollowSources>(follow).sources) {
        if (above(levels, source, threshold_db)) {
            return true;
        }
    }
    return false;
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
