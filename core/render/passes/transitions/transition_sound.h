#pragma once
// How loud the scenes of a running transition are: the outgoing and incoming weights at a frame
// time, the weight of every node the scenes play (an interrupted transition sharing out the
// outgoing side's weight), and a gain ramp over one block of stereo samples.

#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <vector>

#include "base/uuid.h"
#include "render/passes/transitions/running_transition.h"

namespace tandra::render {

struct TransitionSoundWeights {
    float outgoing = 1;
    float incoming = 0;
    friend bool operator==(const TransitionSoundWeights&, const TransitionSoundWeights&) = default;
};

// The nodes a scene plays.
using SceneNodeLister = std::function<std::vector<Uuid>(const Uuid& scene)>;
using NodeSoundWeights = std::map<Uuid, float>;

// The weights by kind at the time (a reversed transition's sound is never turned round).
TransitionSoundWeights transition_audio_weights(const RunningTransition& transition,
                                                int64_t now_ms);

// Adds strength x the incoming weight to every node of the to scene, and strength x the
// outgoing weight to the outgoing side: the nodes of the from scene, or those of the
// interrupted transition by its own weights. A node of several scenes collects the sum.
void add_transition_audio_weights(const RunningTransition& transition, int64_t now_ms,
                                  float strength, const SceneNodeLister& lister,
                                  NodeSoundWeights& weights);

// The weights at strength 1 added to the map, then every entry, old and new, held to 0 ... 1.
void transition_audio_weights_clamped(const RunningTransition& transition, int64_t now_ms,
                                      const SceneNodeLister& lister, NodeSoundWeights& weights);

// Interleaved stereo samples: frame k of n is scaled by from + (to - from) x k / n.
void audio_gain_ramp(std::span<float> samples, float from, float to);

}  // namespace tandra::render
