#pragma once
// Starting and stopping the automation engine of an open collection. The engine lives as long
// as its `EngineHandle`: releasing the handle stops it, cancels every run and joins every thread
// it started (waiting at most `engine_stop_bound` for those still going).

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "automation/engine/engine_clock.h"
#include "model/collection/model_handle.h"
#include "model/edit/transactions/event_subscription.h"

namespace tandra {

struct EngineState;

inline constexpr std::chrono::milliseconds engine_stop_bound{5000};

// A long-lived thread that plugs into the engine (the trigger watchers): started with the engine,
// given a share of its state, it must return once `engine_stopping` holds.
struct EngineWorker {
    std::string name;
    std::function<void(std::shared_ptr<EngineState>)> body;
};

class EngineHandle {
  public:
    explicit EngineHandle(std::shared_ptr<EngineState> state) : state_(std::move(state)) {}
    EngineHandle(EngineHandle&&) noexcept = default;
    EngineHandle& operator=(EngineHandle&& other) noexcept;
    EngineHandle(const EngineHandle&) = delete;
    EngineHandle& operator=(const EngineHandle&) = delete;
    ~EngineHandle();

    EngineState& state() const { return *state_; }
    const std::shared_ptr<EngineState>& share() const { return state_; }

  private:
    std::shared_ptr<EngineState> state_;
};

// `notices` is a subscription made before the engine starts; the engine's view of the collection
// begins with the snapshot current now.
EngineHandle start_automation_engine(ModelClient model, EventSubscription notices,
                                     std::vector<EngineWorker> workers = {},
                                     std::unique_ptr<EngineClock> clock = nullptr);

// Sets the stop, cancels every run, wakes every wait and joins the engine's threads.
void stop_engine(EngineState& engine);

// For workers: start another owned thread; false when the system refuses one or the engine is
// stopping.
bool start_engine_worker(EngineState& engine, EngineWorker worker);
bool engine_stopping(const EngineState& engine);
// Sleeps until the engine stops (true) or `ms` pass on the engine clock (false).
bool wait_for_engine_stop(EngineState& engine, uint64_t ms);
void count_dropped_trigger_events(EngineState& engine, uint64_t events);

}  // namespace tandra
