#include "visualizers/worker/visualizer_pass.h"

#include <algorithm>
#include <set>

namespace tandra {
namespace {

const TapAnalyzer* input_tap(const VisualizerWorkerState& worker, const VisualizerSound& sound) {
    if (sound.kind == VisualizerSound::Kind::stream_mix) {
        return worker.mix ? &*worker.mix : nullptr;
    }
    auto found = worker.taps.find(uuid_text(sound.source));
    return found == worker.taps.end() ? nullptr : &found->second;
}

visualizer::VisualizerAnalyser& analyser_for(VisualizerWorkerState& worker,
                                             const VisualizerPlan& plan) {
    const visualizer::VisualizerSettings& settings = plan.settings;
    auto found = worker.analysers.find(plan.node);
    // A changed window or transform size needs a new analyser; other settings are read anew
    // by every analysis.
    if (found != worker.analysers.end() && found->second.window_kind == settings.window &&
        found->second.fft_size == settings.fft_size) {
        return found->second;
    }
    auto made = visualizer::new_visualizer_analyser(settings.window, settings.fft_size);
    return worker.analysers.insert_or_assign(plan.node, std::move(made)).first->second;
}

}  // namespace

MixedSound mix_visualizer_inputs(const VisualizerWorkerState& worker, const VisualizerPlan& plan) {
    struct Heard {
        const TapAnalyzer* tap;
        float gain;
    };
    std::vector<Heard> heard;
    size_t longest = 0;
    for (const VisualizerSound& sound : plan.sources) {
        const TapAnalyzer* tap = input_tap(worker, sound);
        if (tap == nullptr || !tap->has_signal) {
            continue;
        }
        heard.push_back({tap, sound.gain});
        longest = std::max(longest, tap->left.size());
    }
    MixedSound mixed{std::vector<float>(longest, 0.0f), std::vector<float>(longest, 0.0f)};
    for (const Heard& input : heard) {
        const size_t left_length = input.tap->left.size();
        const size_t both = std::min(left_length, input.tap->right.size());
        const size_t offset = longest - left_length;
        for (size_t i = 0; i < both; ++i) {
            mixed.left[offset + i] += input.gain * input.tap->left[i];
            mixed.right[offset + i] += input.gain * input.tap->right[i];
        }
    }
    return mixed;
}

bool visualizer_pass(VisualizerWorkerState& worker, const std::vector<VisualizerPlan>& plans,
                     visualizer::VisualizerRegistry& registry, int64_t now_ms) {
    for (auto& [key, tap] : worker.taps) {
        drain_tap(tap);
    }
    if (worker.mix) {
        drain_tap(*worker.mix);
    }

    std::set<Uuid> planned;
    for (const VisualizerPlan& plan : plans) {
        planned.insert(plan.node);
    }
    std::erase_if(worker.analysers,
                  [&](const auto& entry) { return !planned.contains(entry.first); });

    bool active = false;
    for (const VisualizerPlan& plan : plans) {
        // Nobody watches it: no time spent on it until a picture of it is drawn again.
        if (!plan.on_air && !registry.drawn_recently(plan.node)) {
            continue;
        }
        visualizer::VisualizerAnalyser& analyser = analyser_for(worker, plan);
        const MixedSound sound = mix_visualizer_inputs(worker, plan);
        if (plan.aurora) {
            const visualizer::ThreeBands bands =
                visualizer::three_band_reading(analyser, sound.left, sound.right);
            registry.put_reading(plan.node, bands);
            active =
                active || std::ranges::any_of(bands, [](float level) { return level > 0.001f; });
            continue;
        }
        const uint32_t bars = static_cast<uint32_t>(std::clamp<uint64_t>(plan.bands, 1, 256));
        visualizer::VisualizerFrame frame = visualizer::analyse_visualizer(
            analyser, plan.settings, sound.left, sound.right, 1.0f, bars, now_ms);
        active = active || visualizer::frame_shows_something(frame);
        registry.put_frame(plan.node, std::move(frame));
    }
    return active;
}

}  // namespace tandra
