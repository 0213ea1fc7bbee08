#pragma once
// The clock's model link over a collection's published snapshots.

#include <cstdint>
#include <functional>
#include <memory>

#include "ffi/clock/program_source.h"
#include "model/state/model_state.h"

namespace tandra::clock {

class ModelClockFeed final : public ClockFeed {
  public:
    using Latest = std::function<std::shared_ptr<const ModelState>()>;
    ModelClockFeed(uint64_t generation, Latest latest)
        : generation_(generation), latest_(std::move(latest)) {}

    uint64_t generation() const override { return generation_; }
    TickSnapshot snapshot_at(int64_t unix_ms) override;

  private:
    uint64_t generation_;
    Latest latest_;
};

// What the tick needs to know of one model state.
TickSnapshot tick_snapshot_of(std::shared_ptr<const ModelState> state);

}  // namespace tandra::clock
