#include "visualizers/plans/visualizer_plans.h"

#include <cmath>
#include <optional>
#include <variant>

#include "render/generated/chat_overlay/aurora/aurora_settings.h"

namespace tandra {
namespace {

constexpr std::string_view visualizer_type = "tandra.visualizer";

struct LayerSound {
    bool stream_mix = false;
    Uuid source;
};

// The sounds in the layer's own order: a visualizer's from its settings, an aurora's from its.
std::vector<LayerSound> layer_sounds(const Source& layer) {
    std::vector<LayerSound> sounds;
    if (layer.type_id == visualizer_type) {
        for (const visualizer::AudioRef& ref : visualizer::visualizer_audio_refs(layer.props)) {
            if (const Uuid* id = std::get_if<Uuid>(&ref)) {
                sounds.push_back({false, *id});
            } else {
                sounds.push_back({true, Uuid{}});
            }
        }
        return sounds;
    }
    for (const chat_overlay::AudioSourceRef& ref :
         chat_overlay::read_aurora_settings(layer.props).audio) {
        sounds.push_back(ref.kind == 1 ? LayerSound{true, Uuid{}} : LayerSound{false, ref.id});
    }
    return sounds;
}

// After the source's own fader: silent when muted or turned all the way down.
float fader_gain(const Source& source) {
    if (!source.audio) {
        return 1;
    }
    const AudioSettings& audio = *source.audio;
    if (audio.muted || !audio.gain_db || !std::isfinite(*audio.gain_db)) {
        return 0;
    }
    return std::pow(10.0f, *audio.gain_db / 20.0f);
}

std::vector<VisualizerSound> resolved_sounds(const ModelState& state, const Source& layer) {
    std::vector<VisualizerSound> resolved;
    for (const LayerSound& sound : layer_sounds(layer)) {
        if (sound.stream_mix) {
            resolved.push_back({1, VisualizerSound::Kind::stream_mix, Uuid{}});
        } else if (const Shared<Source>* source = state.sources.find(sound.source)) {
            resolved.push_back({fader_gain(**source), VisualizerSound::Kind::source, sound.source});
        }
    }
    return resolved;
}

}  // namespace

bool is_sound_layer(const Source& source) {
    return source.type_id == visualizer_type || chat_overlay::aurora_needs_audio(source);
}

std::vector<std::string> listened_audio_source_ids(const ModelState& state) {
    return listened_audio_source_ids(state, source_subset(state, is_sound_layer));
}

std::vector<std::string> listened_audio_source_ids(const ModelState& state,
                                                   const SourceSubset& layers) {
    std::vector<std::string> ids;
    for (const auto& [id, layer] : layers) {
        for (const LayerSound& sound : layer_sounds(*layer)) {
            if (!sound.stream_mix && state.sources.find(sound.source) != nullptr) {
                ids.push_back(uuid_text(sound.source));
            }
        }
    }
    return ids;
}

std::vector<VisualizerPlan> visualizer_plans(const ModelState& state, double canvas_height,
                                             const std::set<Uuid>& on_air) {
    return visualizer_plans(state, source_subset(state, is_sound_layer), canvas_height, on_air);
}

std::vector<VisualizerPlan> visualizer_plans(const ModelState& state, const SourceSubset& layers,
                                             double canvas_height, const std::set<Uuid>& on_air) {
    std::vector<VisualizerPlan> plans;
    for (const auto& [id, layer] : layers) {
        VisualizerPlan plan;
        plan.settings = visualizer::read_visualizer_settings(layer->props);
        plan.sources = resolved_sounds(state, *layer);
        plan.node = id;
        const visualizer::VisualizerSize size =
            visualizer::visualizer_natural_size(plan.settings.size, canvas_height);
        plan.bands = visualizer::visualizer_bar_count(plan.settings, size);
        plan.on_air = on_air.contains(id);
        plan.aurora = layer->type_id != visualizer_type;
        plans.push_back(std::move(plan));
    }
    return plans;
}

}  // namespace tandra
