#pragma once
// The visualizer worker's plans, made from the published snapshot whenever it re-plans: which
// sources the audio engine analyses for the visualizer layers and the auroras that follow sound,
// and for each such layer the sounds it mixes, at what gain, and how many bands it draws.

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "model/state/model_state.h"
#include "model/state/source_facts.h"
#include "render/generated/visualizer/visualizer_settings.h"

namespace tandra {

// One sound a layer mixes. A source is heard after its own fader (muted or silent is 0); the
// stream mix is already after every fader, so it is taken at 1.
struct VisualizerSound {
    enum class Kind : uint8_t { source = 0, stream_mix = 1 };
    float gain = 1;
    Kind kind = Kind::source;
    Uuid source;  // the nil id for the stream mix
    friend bool operator==(const VisualizerSound&, const VisualizerSound&) = default;
};

struct VisualizerPlan {
    visualizer::VisualizerSettings settings;
    std::vector<VisualizerSound> sources;
    Uuid node;
    uint64_t bands = 1;  // 1 to 256
    bool on_air = false;
    bool aurora = false;
    friend bool operator==(const VisualizerPlan&, const VisualizerPlan&) = default;
};

// The ids (lower-case hyphenated) of the sources the layers listen to, in the snapshot's order
// of layers and each layer's order of sounds; the stream mix and sources no longer in the
// collection left out, repeats kept.
std::vector<std::string> listened_audio_source_ids(const ModelState& state);

// One plan per layer in the snapshot's order. `canvas_height` scales a layer's own size (the main
// canvas's height in pixels, 1080 without one); `on_air` holds the sources some program shows.
std::vector<VisualizerPlan> visualizer_plans(const ModelState& state, double canvas_height,
                                             const std::set<Uuid>& on_air);

// A visualizer, or an aurora that follows sound: a layer the plans are made for.
bool is_sound_layer(const Source& source);

// The same two with the sound layers of `state` already known (`is_sound_layer`), as a watch of
// the sources keeps them, so that no walk of every source is needed.
std::vector<std::string> listened_audio_source_ids(const ModelState& state,
                                                   const SourceSubset& layers);
std::vector<VisualizerPlan> visualizer_plans(const ModelState& state, const SourceSubset& layers,
                                             double canvas_height, const std::set<Uuid>& on_air);

}  // namespace tandra
