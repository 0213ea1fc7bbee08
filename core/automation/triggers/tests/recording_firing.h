#pragma once
// A firing double that records what the matchers asked of the engine, and model states holding
// the rules a test is about.

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "automation/triggers/rule_firing.h"
#include "model/records/values/new_id.h"
#include "model/state/model_state.h"

namespace tandra::testing {

struct Fired {
    Uuid rule;
    RuleFire fire;
};

class RecordingFiring : public RuleFiring {
  public:
    void fire_rule(const Rule& rule, RuleFire fire) override {
        std::lock_guard lock(mutex);
        fired.push_back({rule.id, std::move(fire)});
    }
    void cancel_rule_runs(const Uuid& rule) override {
        std::lock_guard lock(mutex);
        cancelled.push_back(rule);
    }
    void cancel_keyed_runs(const Uuid& rule, std::string_view key) override {
        std::lock_guard lock(mutex);
        keyed_cancels.emplace_back(rule, std::string(key));
    }
    void forget_rate_windows(const ModelState&) override {}
    void count_dropped_trigger_events(uint64_t events) override {
        std::lock_guard lock(mutex);
        dropped += int(events);
    }
    void add_detector_cost(const Uuid& detector, const std::string&, double) override {
        std::lock_guard lock(mutex);
        costed.push_back(detector);
    }
    void remember_put_back(const ModelState&, const Rule& rule, std::string reason) override {
        std::lock_guard lock(mutex);
        put_backs.emplace_back(rule.id, std::move(reason));
    }
    void end_rule_trigger(const Uuid& rule, const ModelState&) override {
        std::lock_guard lock(mutex);
        ended.push_back(rule);
    }

    void put_back_rule(const Uuid& rule, const ModelState&) override {
        std::lock_guard lock(mutex);
        put_back.push_back(rule);
    }

    std::vector<std::string> becauses() {
        std::lock_guard lock(mutex);
        std::vector<std::string> out;
        for (const Fired& f : fired) {
            out.push_back(f.fire.because);
        }
        return out;
    }
    void clear() {
        std::lock_guard lock(mutex);
        fired.clear();
        cancelled.clear();
        keyed_cancels.clear();
        put_backs.clear();
        ended.clear();
        put_back.clear();
    }

    std::mutex mutex;
    std::vector<Fired> fired;
    std::vector<Uuid> cancelled;
    std::vector<std::pair<Uuid, std::string>> keyed_cancels;
    std::vector<std::pair<Uuid, std::string>> put_backs;
    std::vector<Uuid> ended;
    std::vector<Uuid> put_back;
    std::vector<Uuid> costed;
    int dropped = 0;
};

// Puts an enabled rule with that trigger into the state; its id comes back.
inline Uuid add_rule(ModelState& state, Trigger trigger, bool enabled = true) {
    Rule rule;
    rule.id = new_id();
    rule.name = "rule";
    rule.enabled = enabled;
    rule.trigger = std::move(trigger);
    const Uuid id = rule.id;
    state.rules = std::move(state.rules).set(id, std::make_shared<const Rule>(std::move(rule)));
    return id;
}

inline void edit_rule(ModelState& state, const Uuid& id, const std::function<void(Rule&)>& edit) {
    Rule rule = **state.rules.find(id);
    edit(rule);
    state.rules = std::move(state.rules).set(id, std::make_shared<const Rule>(std::move(rule)));
}

}  // namespace tandra::testing
