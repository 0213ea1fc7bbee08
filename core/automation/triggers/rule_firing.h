#pragma once
// What the trigger matchers ask of the automation engine: fire a rule with the fields of the
// event that matched, cancel a rule's runs (all of them, or those started under one run key),
// and remember or apply what a rule is to put back. The engine fills this interface; the
// matchers are tested against a recording double.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "base/uuid.h"

namespace tandra {

struct ModelState;
struct Rule;

// The named text values a firing hands to its run ("trigger.value", "chat.user" ...).
using TriggerFields = std::map<std::string, std::string>;

// One firing: why, the trigger's fields, the key its runs are cancelled by (an output_health
// firing's destination), and the source a detector trigger attributes its picture to.
struct RuleFire {
    std::string because;
    TriggerFields fields;
    std::optional<std::string> run_key;
    std::optional<Uuid> source;
    friend bool operator==(const RuleFire&, const RuleFire&) = default;
};

class RuleFiring {
  public:
    virtual ~RuleFiring() = default;

    // Starts a run of the rule (the engine applies its loop guard, rate limit and concurrency);
    // the caller never waits for the run.
    virtual void fire_rule(const Rule& rule, RuleFire fire) = 0;
    virtual void cancel_rule_runs(const Uuid& rule) = 0;
    virtual void cancel_keyed_runs(const Uuid& rule, std::string_view run_key) = 0;
    // Drops the rate windows of the rules the snapshot no longer holds.
    virtual void forget_rate_windows(const ModelState& snapshot) = 0;
    // Events lost to a full queue or table.
    virtual void count_dropped_trigger_events(uint64_t events) = 0;
    // One run of a detector: what it took, for the costs the front end shows.
    virtual void add_detector_cost(const Uuid& detector, const std::string& name, double ms) = 0;

    // Takes the put-back snapshot of what the rule's steps can change, under `reason`.
    virtual void remember_put_back(const ModelState& snapshot, const Rule& rule,
                                   std::string reason) = 0;
    // Cancels the rule's runs and applies what it remembered, if anything.
    virtual void end_rule_trigger(const Uuid& rule, const ModelState& snapshot) = 0;
    // Applies what the rule remembered, if anything, without cancelling its runs.
    virtual void put_back_rule(const Uuid& rule, const ModelState& snapshot) = 0;
};

}  // namespace tandra
