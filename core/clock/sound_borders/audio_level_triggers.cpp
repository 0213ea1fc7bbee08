#include "clock/sound_borders/audio_level_triggers.h"

#include <variant>
#include <vector>

namespace tandra {
namespace {

std::vector<Uuid> microphone_sources(const ModelState& state) {
    std::vector<Uuid> out;
    for (const auto& [id, source] : state.sources) {
        if (source->type_id == "tandra.audio_input") {
            out.push_back(id);
        }
    }
    return out;
}

}  // namespace

bool audio_level_trigger_past(const TriggerAudioLevel& trigger, const SourceMeterDb& levels,
                              std::span<const Uuid> microphones) {
    const std::span<const Uuid> listened =
        trigger.source ? std::span<const Uuid>(&*trigger.source, 1) : microphones;
    return any_listed_level_past(levels, listened, trigger.threshold_db, trigger.direction);
}

bool any_audio_level_trigger_past(const ModelState& state, const SourceMeterDb& levels) {
    std::vector<Uuid> microphones;
    bool microphones_listed = false;
    for (const auto& [id, rule] : state.rules) {
        const auto* trigger = std::get_if<TriggerAudioLevel>(&rule->trigger);
        if (!rule->enabled || !trigger) {
            continue;
        }
        if (!trigger->source && !microphones_listed) {
            microphones = microphone_sources(state);
            microphones_listed = true;
        }
        if (audio_level_trigger_past(*trigger, levels, microphones)) {
            return true;
        }
    }
    return false;
}

}  // namespace tandra
