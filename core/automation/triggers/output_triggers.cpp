// Recording, output_state and output_health triggers: state changes reported by the outputs and
// read from samples, and the health of each live destination measured between two readings.

#include <cmath>
#include <map>
#include <optional>
#include <string>

#include "automation/triggers/rule_firing.h"
#include "automation/triggers/trigger_matchers.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

const char* display_name(OutputEvent event) {
    switch (event) {
        case OutputEvent::connecting: return "Connecting";
        case OutputEvent::live: return "Live";
        case OutputEvent::stopped: return "Stopped";
        case OutputEvent::reconnecting: return "Reconnecting";
        case OutputEvent::recovered: return "Recovered";
        case OutputEvent::failed: return "Failed";
    }
    return "";
}

OutputEvent reported_change(OutputEvent before, OutputEvent now) {
    return before == OutputEvent::reconnecting && now == OutputEvent::live ? OutputEvent::recovered
                                                                           : now;
}

bool names_destination(const std::optional<std::string>& wanted, const std::string& name) {
    return !wanted || *wanted == name;
}

// The metric between the previous reading and this one; none without a measure.
std::optional<double> health_value(const TriggerOutputHealth& h, const OutputReading& x,
                                   const std::pair<OutputReading, uint64_t>* previous,
                                   uint64_t now_ms) {
    const bool timed = previous != nullptr && now_ms > previous->second;
    const double span = timed ? double(now_ms - previous->second) : 0;
    if (h.metric == HealthMetric::bitrate_below) {
        if (x.bitrate) {
            return x.bitrate;
        }
        if (!timed) {
            return std::nullopt;
        }
        const uint64_t sent = x.bytes > previous->first.bytes ? x.bytes - previous->first.bytes : 0;
        return 8000.0 * double(sent) / span;
    }
    if (!timed) {
        return std::nullopt;
    }
    const uint64_t dropped =
        x.dropped > previous->first.dropped ? x.dropped - previous->first.dropped : 0;
    return 1000.0 * double(dropped) / span;
}

void judge_health(TriggerState& state, RuleFiring& firing, const Rule& rule,
                  const TriggerOutputHealth& h, const OutputReading& x,
                  const std::pair<OutputReading, uint64_t>* previous, uint64_t now_ms) {
    const std::optional<double> value = health_value(h, x, previous, now_ms);
    const bool holds = value && x.state == OutputEvent::live && std::isfinite(*value) &&
                       (h.metric == HealthMetric::dropped_frames ? *value > h.threshold
                                                                 : *value < h.threshold);
    auto [at, created] = state.edges.try_emplace({rule.id, x.name});
    EdgeState& e = at->second;
    if (created) {
        e.seen_ms = now_ms;
        e.initialized = state.known_health_rules.contains(rule.id);
    }
    if (!e.initialized) {
        e.initialized = true;
        e.holding = e.latched = holds;
        e.started_ms = e.seen_ms = now_ms;
        if (!holds) {
            firing.cancel_keyed_runs(rule.id, x.name);
        }
        return;
    }
    bool fired_before = e.fired;
    if (elapsed_ms(now_ms, e.seen_ms) >= 2501) {
        e.holding = e.fired = e.latched = false;
        fired_before = false;
    }
    e.seen_ms = now_ms;
    if (!holds) {
        e.holding = e.fired = e.latched = false;
        firing.cancel_keyed_runs(rule.id, x.name);
        return;
    }
    if (!e.holding) {
        e.holding = true;
        e.started_ms = now_ms;
    }
    if (fired_before || e.latched || elapsed_ms(now_ms, e.started_ms) < h.duration_ms) {
        return;
    }
    e.fired = true;
    firing.fire_rule(rule, RuleFire{"Output health changed",
                                    {{"output.destination", x.name},
                                     {"trigger.value", value ? field_number(*value) : "0"}},
                                    x.name,
                                    {}});
}

}  // namespace

void fire_output_state_rules(RuleFiring& firing, const ModelState& snapshot,
                             const std::string& destination, OutputEvent event) {
    for (const auto& [id, rule] : snapshot.rules) {
        const auto* t = std::get_if<TriggerOutputState>(&rule->trigger);
        if (rule->enabled && t != nullptr && t->event == event &&
            names_destination(t->destination, destination)) {
            firing.fire_rule(*rule, RuleFire{std::string("Destination ") + display_name(event),
                                             {{"output.destination", destination},
                                              {"trigger.destination", destination}},
                                             {},
                                             {}});
        }
    }
}

void fire_recording_rules(RuleFiring& firing, const ModelState& snapshot, bool started,
                          std::string_view because) {
    for (const auto& [id, rule] : snapshot.rules) {
        const auto* t = std::get_if<TriggerRecording>(&rule->trigger);
        if (rule->enabled && t != nullptr && t->started == started) {
            firing.fire_rule(*rule, RuleFire{std::string(because), {}, {}, {}});
        }
    }
}

void match_recording_event(TriggerState& state, TriggerServices services,
                           const ModelState& snapshot, bool started) {
    if (started || state.last_recording != false) {
        fire_recording_rules(services.firing, snapshot, started,
                             started ? "Recording started" : "Recording stopped");
    }
    state.last_recording = started;
}

void match_output_state(TriggerState& state, TriggerServices services, const ModelState& snapshot,
                        const std::string& destination, OutputEvent output_state) {
    const auto known = state.destination_states.find(destination);
    std::optional<OutputEvent> before;
    if (known != state.destination_states.end()) {
        before = known->second;
    }
    state.destination_states[destination] = output_state;
    if (before == output_state) {
        return;
    }
    fire_output_state_rules(services.firing, snapshot, destination,
                            before ? reported_change(*before, output_state) : output_state);
}

void match_sampled_outputs(TriggerState& state, TriggerServices services,
                           const ModelState& snapshot, const Sample& sample, uint64_t now_ms) {
    RuleFiring& firing = services.firing;
    if (sample.recording) {
        if (state.last_recording == true && !*sample.recording) {
            fire_recording_rules(firing, snapshot, false, "Recording stopped");
        }
        state.last_recording = sample.recording;
    }
    if (!sample.outputs) {
        return;
    }
    std::map<std::string, std::pair<OutputReading, uint64_t>> current;
    for (const OutputReading& reading : *sample.outputs) {
        const auto found = state.previous_outputs.find(reading.name);
        const auto* previous = found == state.previous_outputs.end() ? nullptr : &found->second;
        if (reading.kind == OutputReadingKind::reported && reading.state == OutputEvent::failed) {
            const auto known = state.destination_states.find(reading.name);
            if (known == state.destination_states.end() || known->second != OutputEvent::failed) {
                state.destination_states[reading.name] = OutputEvent::failed;
                fire_output_state_rules(firing, snapshot, reading.name, OutputEvent::failed);
            }
        }
        if (reading.kind == OutputReadingKind::sampled) {
            std::optional<OutputEvent> report;
            if (previous != nullptr && previous->first.state != reading.state) {
                report = reported_change(previous->first.state, reading.state);
            } else if (previous == nullptr && state.outputs_read) {
                report = reading.state;
            }
            if (report) {
                fire_output_state_rules(firing, snapshot, reading.name, *report);
            }
        }
        for (const auto& [id, rule] : snapshot.rules) {
            const auto* h = std::get_if<TriggerOutputHealth>(&rule->trigger);
            if (rule->enabled && h != nullptr && names_destination(h->destination, reading.name)) {
                judge_health(state, firing, *rule, *h, reading, previous, now_ms);
            }
        }
        current.insert_or_assign(reading.name, std::pair{reading, now_ms});
    }
    for (const auto& [name, previous] : state.previous_outputs) {
        if (current.contains(name)) {
            continue;
        }
        if (previous.first.kind == OutputReadingKind::sampled) {
            fire_output_state_rules(firing, snapshot, name, OutputEvent::stopped);
        }
        for (const auto& [id, rule] : snapshot.rules) {
            if (state.edges.erase({id, name}) > 0) {
                firing.cancel_keyed_runs(id, name);
            }
        }
    }
    state.previous_outputs = std::move(current);
    state.outputs_read = true;
    for (const auto& [id, rule] : snapshot.rules) {
        if (rule->enabled && std::holds_alternative<TriggerOutputHealth>(rule->trigger)) {
            state.known_health_rules.insert(id);
        }
    }
}

}  // namespace tandra
