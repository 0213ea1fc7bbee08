#include "automation/engine/engine.h"

#include "automation/engine/automation_loop.h"
#include "automation/engine/engine_state.h"
#include "automation/variables/session_variables.h"

namespace tandra {

EngineHandle& EngineHandle::operator=(EngineHandle&& other) noexcept {
    if (this != &other) {
        if (state_) {
            stop_engine(*state_);
        }
        state_ = std::move(other.state_);
    }
    return *this;
}

EngineHandle::~EngineHandle() {
    if (state_) {
        stop_engine(*state_);
    }
}

EngineHandle start_automation_engine(ModelClient model, EventSubscription notices,
                                     std::vector<EngineWorker> workers,
                                     std::unique_ptr<EngineClock> clock) {
    if (!clock) {
        clock = std::make_unique<SystemEngineClock>();
    }
    auto state = std::make_shared<EngineState>(std::move(model), std::move(clock));
    // The scene on air is the studio's current scene from the start, not from the first switch.
    const std::shared_ptr<const ModelState> snapshot = engine_snapshot(*state);
    if (auto on_air = main_program_scene(*snapshot)) {
        const auto* scene = snapshot->scenes.find(*on_air);
        set_current_scene_name(scene ? (*scene)->name.text() : std::string_view());
    }
    for (EngineWorker& worker : workers) {
        start_engine_worker(*state, std::move(worker));
    }
    // Last: from here on the model's notices become triggers.
    AutomationThreadState automation = automation_thread_state(state, std::move(notices));
    state->threads.spawn("tandra-automation",
                         [automation = std::make_shared<AutomationThreadState>(
                              std::move(automation))]() mutable {
                             automation_loop(std::move(*automation));
                         });
    return EngineHandle(std::move(state));
}

void stop_engine(EngineState& engine) {
    if (engine.stopping.exchange(true)) {
        return;
    }
    {
        auto active = engine.active.lenient();
        for (auto& [rule, runs] : *active) {
            for (ActiveRun& run : runs) {
                *run.cancel = true;
            }
        }
    }
    engine.clock->wake();
    engine.threads.join_all(engine_stop_bound);
}

bool start_engine_worker(EngineState& engine, EngineWorker worker) {
    if (engine.stopping) {
        return false;
    }
    return engine.threads.spawn(worker.name,
                                [share = engine.shared_from_this(), body = std::move(worker.body)] {
                                    body(share);
                                });
}

bool engine_stopping(const EngineState& engine) { return engine.stopping; }

bool wait_for_engine_stop(EngineState& engine, uint64_t ms) {
    const uint64_t now = engine.clock->now_ms();
    return engine.clock->wait_until(now + ms, [&] { return engine.stopping.load(); });
}

void count_dropped_trigger_events(EngineState& engine, uint64_t events) {
    engine.dropped_trigger_events += events;
}

}  // namespace tandra
