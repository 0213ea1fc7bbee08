#pragma once
// The runtime filters the mixer runs for one input. The filter kinds live with the filter code;
// the engine only needs this interface and a builder that turns settings into a chain.

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "audio/engine/block.h"
#include "audio/engine/input_plan.h"

namespace tandra::audio {

class RuntimeFilter {
  public:
    virtual ~RuntimeFilter() = default;
    virtual const std::string& kind() const = 0;
    // Processes 480 stereo frames in place; `sidechain` is another source's raw block.
    virtual void process(std::span<float, block_samples> block, bool mono_input,
                         const Block* sidechain) = 0;
    // Back to the state of a new filter; called when its output stopped being finite.
    virtual void reset() = 0;
    // Takes new numbers of the same kind and keeps all of its running state.
    virtual void retune(const FilterEntry& /*entry*/) {}
    // Decibels removed now, for the dynamics kinds that reduce gain.
    virtual std::optional<float> gain_reduction_db() const { return std::nullopt; }
    // The current linear gain of a limiter; a limiter also adds 240 frames of look-ahead.
    virtual std::optional<float> limiter_gain() const { return std::nullopt; }
};

using FilterChain = std::vector<std::unique_ptr<RuntimeFilter>>;

// Builds the chain for `settings`; `previous` is what the input had before (empty for a new
// input), so the builder can carry over what stays. `mono` is set for a pushed input of fewer
// than 2 channels.
using FilterBuilder = std::function<FilterChain(
    const std::vector<FilterEntry>& previous, const std::vector<FilterEntry>& settings, bool mono)>;

// The builder used while no filter kinds are registered: every chain is empty.
FilterChain build_no_filters(const std::vector<FilterEntry>& previous,
                             const std::vector<FilterEntry>& settings, bool mono);

// Runs one filter; when it leaves a sample that is not finite, its state is reset and the block
// silenced, so a filter that blew up recovers instead of poisoning the mix for good.
void run_filter_checked(RuntimeFilter& filter, std::span<float, block_samples> block,
                        bool mono_input, const Block* sidechain);

}  // namespace tandra::audio
