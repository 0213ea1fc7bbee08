// Audio level triggers: a level that crosses a threshold and stays there for a while (or comes
// back to normal afterwards), with a hysteresis band so that a level hovering at the threshold
// does not start and cancel runs over and over.

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "automation/triggers/rule_firing.h"
#include "automation/triggers/trigger_matchers.h"
#include "base/uuid.h"
#include "model/records/automation/media_point.h"
#include "model/state/model_state.h"

namespace tandra {

namespace {

constexpr uint64_t readings_stopped_ms = 251;

const AudioReading* reading_for(const TriggerAudioLevel& a,
                                const std::vector<AudioReading>& audio) {
    for (const AudioReading& r : audio) {
        if (a.source ? r.source == *a.source : r.is_default) {
            return &r;
        }
    }
    return nullptr;
}

void clear_stretch(EdgeState& e) { e.holding = e.fired = e.latched = false; }

void fire_level(RuleFiring& firing, const Rule& rule, const AudioReading& r, const char* because) {
    const std::string db = field_number(r.level);
    firing.fire_rule(rule, RuleFire{because,
                                    {{"audio.source", uuid_text(r.source)},
                                     {"audio.db", db},
                                     {"trigger.value", db}},
                                    {},
                                    {}});
}

// Step 8: a rule that has not fired in this stretch.
void judge_crossing(EdgeState& e, RuleFiring& firing, const Rule& rule,
                    const TriggerAudioLevel& a, const AudioReading& r, bool crossed,
                    uint64_t now_ms) {
    if (!crossed) {
        clear_stretch(e);
        return;
    }
    if (!e.holding) {
        e.holding = true;
        e.started_ms = now_ms;
    }
    if (e.latched || elapsed_ms(now_ms, e.started_ms) < a.duration_ms) {
        return;
    }
    e.fired = true;
    if (a.back_to_normal) {
        firing.cancel_rule_runs(rule.id);
    } else {
        fire_level(firing, rule, r, "Audio level crossed");
    }
}

}  // namespace

std::string field_number(double number) { return plain_decimal(number); }

std::string field_number(float number) {
    if (!std::isfinite(number)) {
        return plain_decimal(double(number));
    }
    // The float's own shortest digits, read back as a double, print as those digits.
    char text[64];
    *std::to_chars(text, text + sizeof text - 1, number).ptr = '\0';
    return plain_decimal(std::strtod(text, nullptr));
}

void match_audio_levels(TriggerState& state, TriggerServices services, const ModelState& snapshot,
                        const std::vector<AudioReading>& audio, uint64_t now_ms) {
    RuleFiring& firing = services.firing;
    for (const auto& [id, rule] : snapshot.rules) {
        const auto* a = std::get_if<TriggerAudioLevel>(&rule->trigger);
        if (!rule->enabled || a == nullptr) {
            continue;
        }
        const AudioReading* r = reading_for(*a, audio);
        EdgeState& e = state.edges[{id, std::string()}];
        if (r == nullptr || std::isnan(r->level) || r->level == INFINITY) {
            e.started_ms = 0;
            e.seen_ms = now_ms;
            clear_stretch(e);
            firing.cancel_rule_runs(id);
            continue;
        }
        // In double, so that a threshold and band of extreme floats never overflow.
        const double level = r->level;
        const double threshold = a->threshold_db;
        const double band = a->hysteresis_db;
        const bool above = a->direction == LevelDirection::above;
        const bool crossed = above ? level > threshold : level < threshold;
        const bool held = above ? level > threshold - band : level < threshold + band;
        if (!e.initialized) {
            e.initialized = true;
            e.holding = e.latched = crossed;
            e.started_ms = e.seen_ms = now_ms;
            continue;
        }
        if (elapsed_ms(now_ms, e.seen_ms) >= readings_stopped_ms) {
            firing.cancel_rule_runs(id);
            clear_stretch(e);
            e.seen_ms = now_ms;
            judge_crossing(e, firing, *rule, *a, *r, crossed, now_ms);
            continue;
        }
        e.seen_ms = now_ms;
        if (!e.fired) {
            judge_crossing(e, firing, *rule, *a, *r, crossed, now_ms);
            continue;
        }
        if (held) {
            continue;
        }
        clear_stretch(e);
        if (a->back_to_normal) {
            fire_level(firing, *rule, *r, "Audio back to normal");
        } else {
            firing.cancel_rule_runs(id);
        }
    }
}

bool test_needs_audio(const Test& test) {
    if (const auto* all = std::get_if<TestAll>(&test)) {
        return std::ranges::any_of(all->conditions,
                                   [](const Condition& c) { return test_needs_audio(c.test); });
    }
    if (const auto* any = std::get_if<TestAny>(&test)) {
        return std::ranges::any_of(any->conditions,
                                   [](const Condition& c) { return test_needs_audio(c.test); });
    }
    if (const auto* negated = std::get_if<TestNot>(&test)) {
        return test_needs_audio(negated->condition->test);
    }
    return std::holds_alternative<TestAudioLevel>(test);
}

}  // namespace tandra
