#include "automation/triggers/detect_triggers.h"

#include <algorithm>
#include <string>

#include "automation/triggers/rule_firing.h"
#include "automation/triggers/source_names.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

std::string watch_name(const ModelState& snapshot, const Watch& watch) {
    if (watch.role) {
        return *watch.role;
    }
    return source_name_or_empty(snapshot, watch.source);
}

// The watched source seen the longest; of two first seen together, the one listed first.
const Watch* longest_seen(const Detector& detector, const DetectTriggerState& state) {
    const Watch* best = nullptr;
    int64_t best_time = 0;
    for (const Watch& w : detector.watch) {
        const auto found = state.seen.find(w.source);
        if (found != state.seen.end() && (best == nullptr || found->second < best_time)) {
            best = &w;
            best_time = found->second;
        }
    }
    return best;
}

bool mirrors_trigger_source(const Rule& rule) {
    return std::ranges::any_of(rule.steps, [](const Step& step) {
        const auto* mirror = std::get_if<StepShowInMirror>(&step);
        return mirror != nullptr && !mirror->source;
    });
}

}  // namespace

std::vector<detect::RuleOutcome> match_detect_rules(RuleFiring& firing, const ModelState& snapshot,
                                                 const Detector& detector,
                                                 std::span<const detect::WatchState> outcomes,
                                                 int64_t pass_time_ms,
                                                 std::map<Uuid, DetectTriggerState>& states) {
    std::vector<detect::RuleOutcome> transitions;
    const size_t paired = std::min(outcomes.size(), detector.watch.size());
    for (const auto& [id, rule] : snapshot.rules) {
        const auto* t = std::get_if<TriggerDetect>(&rule->trigger);
        if (!rule->enabled || t == nullptr || t->detector != detector.id) {
            continue;
        }
        DetectTriggerState& state = states[id];
        for (size_t i = 0; i < paired; ++i) {
            if (outcomes[i] == detect::WatchState::on) {
                state.seen.try_emplace(detector.watch[i].source, pass_time_ms);
            } else {
                state.seen.erase(detector.watch[i].source);
            }
        }
        detect::RuleChange change = detect::RuleChange::unchanged;
        if (!outcomes.empty()) {
            const size_t n = outcomes.size();
            const auto seen = size_t(std::ranges::count(outcomes, detect::WatchState::on));
            const auto gone = size_t(std::ranges::count(outcomes, detect::WatchState::off));
            if (state.on) {
                const bool stays = gone == 0 || (t->stop == DetectStop::not_all && seen == n) ||
                                   (t->stop == DetectStop::none && seen > 0);
                if (!stays) {
                    state.on = false;
                    change = detect::RuleChange::switched_off;
                }
            } else if ((t->start == DetectStart::all && seen == n) ||
                       (t->start == DetectStart::any && seen > 0)) {
                state.on = true;
                change = detect::RuleChange::switched_on;
            }
        }
        transitions.push_back({change, id, state.on});

        if (change == detect::RuleChange::switched_off) {
            state.source.reset();
            firing.end_rule_trigger(id, snapshot);
        } else if (change == detect::RuleChange::switched_on) {
            const Watch* current = longest_seen(detector, state);
            state.source = current ? std::optional(current->source) : std::nullopt;
            std::string names;
            bool first = true;
            for (size_t i = 0; i < paired; ++i) {
                if (outcomes[i] == detect::WatchState::on) {
                    names += first ? "" : " and ";
                    names += watch_name(snapshot, detector.watch[i]);
                    first = false;
                }
            }
            firing.remember_put_back(snapshot, *rule, detector.name + " gone: put back");
            firing.fire_rule(*rule, RuleFire{detector.name + " seen on " + names, {}, {},
                                             state.source});
        } else if (state.on && state.source && !state.seen.empty() &&
                   !state.seen.contains(*state.source)) {
            if (const Watch* moved = longest_seen(detector, state)) {
                state.source = moved->source;
                if (mirrors_trigger_source(*rule)) {
                    firing.fire_rule(*rule,
                                     RuleFire{detector.name + " now seen on " +
                                                  watch_name(snapshot, *moved) + " instead",
                                              {}, {}, moved->source});
                }
            }
        }
    }
    return transitions;
}

unsigned detect_workers(unsigned processors, size_t jobs) {
    const unsigned pool = std::clamp(processors / 4, 1u, 4u);
    return unsigned(std::min<size_t>(pool, jobs));
}

}  // namespace tandra
