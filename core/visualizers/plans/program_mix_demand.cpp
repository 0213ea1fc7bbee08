#include "visualizers/plans/program_mix_demand.h"

#include <variant>

#include "render/generated/chat_overlay/aurora/aurora_settings.h"
#include "render/generated/visualizer/visualizer_settings.h"

namespace tandra {

bool program_mix_wanted(const ModelState& state) {
    for (const auto& [id, shared] : state.sources) {
        const Source& source = *shared;
        if (source.type_id == "tandra.visualizer") {
            for (const visualizer::AudioRef& ref : visualizer::visualizer_audio_refs(source.props)) {
                if (!std::holds_alternative<Uuid>(ref)) {
                    return true;
                }
            }
        } else if (source.type_id == "tandra.aurora") {
            const chat_overlay::AuroraSettings settings = chat_overlay::read_aurora_settings(source.props);
            if (!settings.react || settings.audio.empty()) {
                continue;
            }
            for (const chat_overlay::AudioSourceRef& ref : settings.audio) {
                if (ref.kind == 1) {
                    return true;
                }
            }
        }
    }
    return false;
}

}  // namespace tandra
