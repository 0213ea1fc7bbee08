#include "automation/engine/engine_state.h"

#include <algorithm>
#include <compare>
#include <utility>

namespace tandra {

EngineState::EngineState(ModelClient model_client, std::unique_ptr<EngineClock> engine_clock)
    : model(std::move(model_client)), clock(std::move(engine_clock)) {}

std::shared_ptr<const ModelState> engine_snapshot(const EngineState& engine) {
    return client_snapshot(engine.model);
}

void cancel_rule_runs(EngineState& engine, const Uuid& rule) {
    {
        auto active = engine.active.strict();
        auto found = active->find(rule);
        if (found == active->end()) {
            return;
        }
        for (ActiveRun& run : found->second) {
            *run.cancel = true;
        }
    }
    engine.clock->wake();
}

bool run_should_stop(const EngineState& engine, const std::atomic<bool>& cancel) {
    return cancel.load() || engine.stopping.load();
}

namespace {

// The previous service is released after the lock: a running call keeps its own share.
template <typename Service>
void attach(NamedLock<std::shared_ptr<Service>>& slot, std::shared_ptr<Service> service) {
    std::shared_ptr<Service> previous;
    {
        auto held = slot.strict();
        previous = std::exchange(*held, std::move(service));
    }
}

}  // namespace

void attach_host(EngineState& engine, std::shared_ptr<EngineHost> host) {
    attach(engine.host, std::move(host));
}

void attach_shooter(EngineState& engine, std::shared_ptr<EngineShooter> shooter) {
    attach(engine.shooter, std::move(shooter));
}

void attach_freezer(EngineState& engine, std::shared_ptr<EngineFreezer> freezer) {
    attach(engine.freezer, std::move(freezer));
}

void attach_replay_saver(EngineState& engine, std::shared_ptr<EngineReplaySaver> saver) {
    attach(engine.replay_saver, std::move(saver));
}

void set_sampled_levels(EngineState& engine, std::map<Uuid, float> levels) {
    engine.sampled.strict()->audio = std::move(levels);
}

void add_rule_cost(EngineState& engine, const Uuid& rule, const std::string& name, double ms) {
    auto costs = engine.costs.strict();
    RuleCostEntry& entry = (*costs)[rule];
    entry.name = name;
    entry.samples += 1;
    entry.ms += ms;
}

std::vector<RuleCost> take_rule_costs(EngineState& engine) {
    std::map<Uuid, RuleCostEntry> taken;
    {
        auto costs = engine.costs.strict();
        taken = std::exchange(*costs, {});
    }
    std::vector<RuleCost> out;
    out.reserve(taken.size());
    for (auto& [rule, entry] : taken) {
        out.push_back(RuleCost{std::move(entry.name), entry.samples, entry.ms});
    }
    std::stable_sort(out.begin(), out.end(), [](const RuleCost& a, const RuleCost& b) {
        return std::strong_order(a.ms, b.ms) == std::strong_ordering::greater;
    });
    return out;
}

void record_run(EngineState& engine, const RunRecord& record) {
    auto log = engine.log.strict();
    auto same = std::find_if(log->begin(), log->end(),
                             [&](const RunRecord& kept) { return kept.run == record.run; });
    if (same != log->end()) {
        *same = record;
        return;
    }
    log->push_back(record);
    while (log->size() > run_log_limit) {
        log->pop_front();
    }
}

std::vector<RunRecord> copy_run_log(EngineState& engine) {
    auto log = engine.log.strict();
    return {log->begin(), log->end()};
}

}  // namespace tandra
