#include "automation/triggers/trigger_state.h"

#include <re2/re2.h>

#include <vector>

#include "automation/triggers/rule_firing.h"
#include "automation/triggers/sampled_state.h"
#include "automation/triggers/trigger_matchers.h"
#include "model/state/model_state.h"

namespace tandra {

TriggerState::TriggerState() = default;
TriggerState::~TriggerState() = default;
TriggerState::TriggerState(TriggerState&&) noexcept = default;
TriggerState& TriggerState::operator=(TriggerState&&) noexcept = default;

namespace {

constexpr int64_t pattern_size_limit = 1 << 20;

template <typename Map>
void erase_rule_keys(Map& map, const Uuid& rule) {
    std::erase_if(map, [&](const auto& entry) { return entry.first.first == rule; });
}

void forget_rule(TriggerState& state, const Uuid& rule) {
    erase_rule_keys(state.edges, rule);
    state.known_health_rules.erase(rule);
    state.rule_cooldowns.erase(rule);
    std::erase_if(state.user_cooldowns,
                  [&](const auto& entry) { return entry.first.rule == rule; });
    state.chat_patterns.erase(rule);
}

std::unique_ptr<re2::RE2> compile_chat_pattern(const std::string& text) {
    re2::RE2::Options options;
    options.set_max_mem(pattern_size_limit);
    options.set_log_errors(false);
    options.set_case_sensitive(true);
    auto pattern = std::make_unique<re2::RE2>(text, options);
    if (!pattern->ok()) {
        return nullptr;
    }
    return pattern;
}

bool enabled_rule(const ModelState& snapshot, const Uuid& id) {
    const auto* rule = snapshot.rules.find(id);
    return rule != nullptr && (*rule)->enabled;
}

}  // namespace

void sync_trigger_state(TriggerState& state, TriggerServices services, const ModelState& snapshot,
                        uint64_t now_ms) {
    std::vector<Uuid> gone;
    for (const auto& [id, trigger] : state.triggers) {
        if (!enabled_rule(snapshot, id)) {
            gone.push_back(id);
        }
    }
    for (const Uuid& id : gone) {
        services.firing.cancel_rule_runs(id);
        state.triggers.erase(id);
    }
    services.firing.forget_rate_windows(snapshot);

    for (const auto& [id, rule] : snapshot.rules) {
        if (!rule->enabled) {
            continue;
        }
        auto known = state.triggers.find(id);
        const auto synced = state.synced_rules.find(id);
        const bool same_record = synced != state.synced_rules.end() && synced->second == rule;
        if (known != state.triggers.end() && (same_record || known->second == rule->trigger)) {
            state.synced_rules.insert_or_assign(id, rule);
            continue;
        }
        state.synced_rules.insert_or_assign(id, rule);
        if (known != state.triggers.end()) {
            services.firing.cancel_rule_runs(id);
        }
        forget_rule(state, id);
        state.triggers.insert_or_assign(id, rule->trigger);
        const auto* chat = std::get_if<TriggerChat>(&rule->trigger);
        if (chat != nullptr && chat->matches == ChatMatch::regex) {
            if (auto pattern = compile_chat_pattern(chat->text)) {
                state.chat_patterns.emplace(id, std::move(pattern));
            }
        }
    }

    const auto untracked = [&](const Uuid& rule) { return !state.triggers.contains(rule); };
    std::erase_if(state.edges, [&](const auto& entry) { return untracked(entry.first.first); });
    std::erase_if(state.known_health_rules, untracked);
    std::erase_if(state.rule_cooldowns, [&](const auto& entry) { return untracked(entry.first); });
    std::erase_if(state.chat_patterns, [&](const auto& entry) { return untracked(entry.first); });
    std::erase_if(state.synced_rules, [&](const auto& entry) { return untracked(entry.first); });
    std::erase_if(state.user_cooldowns, [&](const auto& entry) {
        const auto trigger = state.triggers.find(entry.first.rule);
        if (trigger == state.triggers.end()) {
            return true;
        }
        const auto* chat = std::get_if<TriggerChat>(&trigger->second);
        return chat == nullptr || elapsed_ms(now_ms, entry.second) >= chat->user_cooldown_ms;
    });
}

void handle_trigger_event(TriggerState& state, TriggerServices services,
                          const ModelState& snapshot, TriggerEvent event, uint64_t now_ms) {
    sync_trigger_state(state, services, snapshot, now_ms);
    std::visit(
        [&](auto& e) {
            using E = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<E, trigger_events::Chat>) {
                match_chat_event(state, services, snapshot, e.event, now_ms);
            } else if constexpr (std::is_same_v<E, trigger_events::Sampled>) {
                services.sampled.store(e.sample);
                match_sampled_outputs(state, services, snapshot, e.sample, now_ms);
                if (e.sample.audio) {
                    match_audio_levels(state, services, snapshot, *e.sample.audio, now_ms);
                }
            } else if constexpr (std::is_same_v<E, trigger_events::OutputState>) {
                match_output_state(state, services, snapshot, e.destination, e.state);
            } else if constexpr (std::is_same_v<E, trigger_events::OutputStateSeen>) {
                state.destination_states[e.destination] = e.state;
            } else {
                match_recording_event(state, services, snapshot, e.started);
            }
        },
        event);
}

}  // namespace tandra
