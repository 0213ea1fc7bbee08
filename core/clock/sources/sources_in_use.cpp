#include "clock/sources/sources_in_use.h"

#include <utility>

namespace tandra::clock {
namespace {

void add_all(std::set<Uuid>& set, const std::vector<Uuid>& ids) {
    set.insert(ids.begin(), ids.end());
}

}  // namespace

bool automations_watch(const SourceUseInputs& inputs) {
    return inputs.has_automation &&
           (!inputs.automation_first.empty() || !inputs.automation_second.empty());
}

SourcesInUse work_out_sources_in_use(const SourceUseInputs& inputs) {
    SourcesInUse use;
    use.automations_watch = automations_watch(inputs);
    if (inputs.has_automation) {
        add_all(use.in_use, inputs.automation_second);
        add_all(use.in_use, inputs.automation_first);
    }
    add_all(use.in_use, inputs.vcam_scene_sources);
    add_all(use.in_use, inputs.ndi_scene_sources);
    add_all(use.in_use, inputs.always_in_use);
    add_all(use.in_use, inputs.switcher_sources);
    add_all(use.in_use, inputs.projectors.in_use);
    add_all(use.projector_set, inputs.projectors.projector_set);
    use.projector_refresh = inputs.projectors.refresh;
    bool isolated_recording = false;
    for (const auto* recording : {&inputs.main_recording, &inputs.vertical_recording}) {
        if (!*recording) {
            continue;
        }
        add_all(use.isolated_tracks, (*recording)->tracks);
        isolated_recording = isolated_recording || (*recording)->isolated_mode;
    }
    use.isolated_mode_off = !isolated_recording;
    use.isolated_in_play =
        isolated_recording ? !use.isolated_tracks.empty() : inputs.some_source_records_alone;
    return use;
}

SoundLevels fold_levels(const SoundLevels& first, const SoundLevels& second) {
    SoundLevels folded = first;
    for (const auto& [key, level] : second) {
        auto [at, added] = folded.try_emplace(key, level);
        if (!added && level > at->second) {
            at->second = level;
        }
    }
    return folded;
}

SoundUse sound_use(const SourceUseInputs& inputs) {
    SoundUse use;
    if (!inputs.has_audio_sink) {
        return use;
    }
    SoundLevels levels = fold_levels(inputs.levels_first, inputs.levels_second);
    // The automations listen whether or not a layer does.
    use.level_trigger_past = inputs.level_triggers_past && inputs.level_triggers_past(levels);
    if (!inputs.layers_hear_sound) {
        return use;
    }
    use.levels = std::move(levels);
    use.moves_picture = !use.levels.empty() && inputs.layers_hear_sound(use.levels);
    return use;
}

}  // namespace tandra::clock
