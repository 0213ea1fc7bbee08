#pragma once
// One pass of the visualizer worker: every tap drained, then each visualizer that is on air or
// was drawn within the last second gets the sound of its inputs mixed (aligned on their newest
// sample) and analysed, its frame or three-band reading published in the registry.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "render/generated/visualizer/visualizer_analysis.h"
#include "render/generated/visualizer/visualizer_registry.h"
#include "visualizers/plans/visualizer_plans.h"
#include "visualizers/worker/tap_history.h"

namespace tandra {

// What the worker thread owns: the analyzers of the taps and the analysis state of each
// visualizer it serves.
struct VisualizerWorkerState {
    std::map<std::string, TapAnalyzer> taps;  // keyed by the source id as text
    std::optional<TapAnalyzer> mix;           // the stream mix
    std::map<Uuid, visualizer::VisualizerAnalyser> analysers;
};

struct MixedSound {
    std::vector<float> left;
    std::vector<float> right;
};

// The plan's heard inputs (those with a tap that has signal) summed with their gains into
// buffers as long as the longest left history, each aligned on its newest sample at the end.
MixedSound mix_visualizer_inputs(const VisualizerWorkerState& worker, const VisualizerPlan& plan);

// Analyses the plans in order into `registry`, after draining every tap; answers whether any
// visualizer had something to show. Analysis states of visualizers no longer planned are dropped.
bool visualizer_pass(VisualizerWorkerState& worker, const std::vector<VisualizerPlan>& plans,
                     visualizer::VisualizerRegistry& registry, int64_t now_ms);

}  // namespace tandra
