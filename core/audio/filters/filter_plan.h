#pragma once
// Rebuilding a source's chain without losing what its filters remember. The plan is made where
// the settings change (off the mixer thread, where fresh filters are allocated); the mixer then
// moves each kept filter into its new place and retunes it, allocating and freeing nothing.

#include <cstddef>
#include <optional>

#include "audio/filters/filter_chain.h"
#include "audio/engine/input_plan.h"

namespace tandra::audio {

// A place in a new chain that the old chain's filter at `position` takes, retuned with `retune`
// when its numbers changed. Passes sound through if it is ever run unmerged.
class KeptFilter final : public RuntimeFilter {
  public:
    KeptFilter(std::string kind, std::size_t position, std::optional<FilterEntry> retune)
        : kind_(std::move(kind)), position_(position), retune_(std::move(retune)) {}
    const std::string& kind() const override { return kind_; }
    void process(std::span<float, block_samples>, bool, const Block*) override {}
    void reset() override {}

    std::size_t position() const { return position_; }
    const std::optional<FilterEntry>& retune() const { return retune_; }

  private:
    std::string kind_;
    std::size_t position_;
    std::optional<FilterEntry> retune_;
};

// The new chain for `settings`, given the settings the running chain was built from: each new
// entry keeps the first untaken old filter with equal settings, else the first untaken one of
// its kind (retuned), else gets a fresh filter. So a reordered chain keeps every filter.
FilterChain build_filter_chain(const std::vector<FilterEntry>& previous,
                               const std::vector<FilterEntry>& settings, bool mono);

// Moves the kept filters of `current` into their places in `next`. What is left in `current`
// (the filters no longer used, and the place holders) is the caller's to free, off the mixer
// thread. A place that names a filter already taken is a program fault.
void merge_filter_chain(FilterChain& current, FilterChain& next);

}  // namespace tandra::audio
