#include "render/passes/transitions/transition_sound.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"
#include "model/records/values/easing.h"
#include "render/passes/transitions/transition_easing.h"

namespace tandra::render {
namespace {

double smoothstep(double x) {
    x = std::clamp(x, 0.0, 1.0);
    return x * x * (3 - 2 * x);
}

TransitionSoundWeights weights(double outgoing, double incoming) {
    return {static_cast<float>(outgoing), static_cast<float>(incoming)};
}

// Fade to colour: the outgoing sound is gone by the switch point, the incoming one starts there.
TransitionSoundWeights fade_to_colour_weights(const RunningTransition& transition, double f) {
    const double s = std::clamp(static_cast<double>(transition.kind.switch_point), 0.001, 0.999);
    return weights((1 - f) * (1 - smoothstep(f / s)), f * smoothstep((f - s) / (1 - s)));
}

TransitionSoundWeights stinger_weights(const RunningTransition& transition, double f) {
    const StingerPlayback& stinger = transition.stinger;
    if (stinger.state == StingerState::Opening) {
        return {1, 0};
    }
    if (stinger.crossfade_audio) {
        return weights(1 - f, f);
    }
    const double g = transition_switch_fraction(transition);
    // Below the least float (2^-150) the switch is at the start; at 1 - 2^-25 it is at the end.
    const double outgoing = g <= 0x1p-150 ? 0.0 : 1 - std::min(f / g, 1.0);
    const double incoming = g >= 0.9999999701976776 ? 0.0 : 1 - std::min((1 - f) / (1 - g), 1.0);
    return weights(outgoing, incoming);
}

TransitionSoundWeights layer_by_layer_weights(const RunningTransition& transition, int64_t now_ms) {
    const double length = transition.length_ms;
    const double leave = transition.layer_timing
                             ? static_cast<double>(transition.layer_timing->leave_length_ms)
                             : length / 2;
    const double enter = transition.layer_timing
                             ? static_cast<double>(transition.layer_timing->enter_start_ms)
                             : length / 2;
    const double e =
        static_cast<double>(std::max<int64_t>(saturating_sub(now_ms, transition.start_ms), 0));
    const double outgoing = leave == 0 ? 0.0 : 1 - std::min(e / leave, 1.0);
    double incoming = 0;
    if (enter >= length) {
        incoming = e >= enter ? 1.0 : 0.0;
    } else {
        incoming = std::clamp((e - enter) / (length - enter), 0.0, 1.0);
    }
    return weights(outgoing, incoming);
}

}  // namespace

TransitionSoundWeights transition_audio_weights(const RunningTransition& transition,
                                                int64_t now_ms) {
    const std::string& kind = transition.kind.name;
    const double f = running_transition_progress(transition, now_ms);
    if (kind == "cut") {
        return {0, 1};
    }
    if (kind == "fade_to_color") {
        return fade_to_colour_weights(transition, f);
    }
    if (kind == "stinger" || transition.stinger.state != StingerState::None) {
        return stinger_weights(transition, f);
    }
    if (kind == "layer_by_layer") {
        return layer_by_layer_weights(transition, now_ms);
    }
    const Easing easing = transition_easing_of(transition.easing)
                              .value_or(default_transition_easing(transition.kind));
    const double eased = ease_progress(easing.mode, easing.curve, f);
    return weights(1 - eased, eased);
}

void add_transition_audio_weights(const RunningTransition& transition, int64_t now_ms,
                                  float strength, const SceneNodeLister& lister,
                                  NodeSoundWeights& weights) {
    const TransitionSoundWeights w = transition_audio_weights(transition, now_ms);
    const auto add_scene = [&](const Uuid& scene, float share) {
        if (!lister) {
            return;
        }
        for (const Uuid& node : lister(scene)) {
            weights[node] += share;
        }
    };
    add_scene(transition.to, strength * w.incoming);
    if (const auto* earlier =
            std::get_if<std::shared_ptr<const RunningTransition>>(&transition.from);
        earlier != nullptr && *earlier != nullptr) {
        add_transition_audio_weights(**earlier, now_ms, strength * w.outgoing, lister, weights);
    } else if (const auto* scene = std::get_if<Uuid>(&transition.from)) {
        add_scene(*scene, strength * w.outgoing);
    }
}

void transition_audio_weights_clamped(const RunningTransition& transition, int64_t now_ms,
                                      const SceneNodeLister& lister, NodeSoundWeights& weights) {
    add_transition_audio_weights(transition, now_ms, 1.0f, lister, weights);
    for (auto& [node, weight] : weights) {
        weight = std::clamp(weight, 0.0f, 1.0f);
    }
}

void audio_gain_ramp(std::span<float> samples, float from, float to) {
    const size_t frames = std::max<size_t>(samples.size() / 2, 1);
    for (size_t k = 0; 2 * k + 1 < samples.size(); ++k) {
        const float gain = from + (to - from) * static_cast<float>(k) / static_cast<float>(frames);
        samples[2 * k] *= gain;
        samples[2 * k + 1] *= gain;
    }
}

}  // namespace tandra::render
