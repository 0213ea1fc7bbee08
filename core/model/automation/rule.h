#pragma once
// `Rule`: one automation: what starts it, what it does, the condition that guards it with the
// steps run when the condition fails, and how it behaves when it starts again while a run is
// still going. The collection keeps its rules as the list "rules"; the commands that create or
// change a rule carry the same record.
//
// The trigger, the steps and the condition are read by their own readers, which keep a kind they
// do not know as its JSON object instead of failing the rule.

#include <concepts>
#include <optional>
#include <string>
#include <vector>

#include "base/uuid.h"
#include "json/record.h"
#include "model/automation/condition.h"
#include "model/records/values/persisted_enums.h"
#include "model/automation/step.h"
#include "model/automation/trigger.h"

namespace tandra {

struct Rule {
    Uuid id;
    std::string name;
    bool enabled = false;
    Trigger trigger;
    std::vector<Step> steps;
    std::optional<Condition> only_if;  // none: the steps always run
    std::vector<Step> else_steps;      // run instead when `only_if` does not hold
    Concurrency concurrency = Concurrency::restart;
    // When a run stops, what it changed is put back the way it was.
    bool put_back = true;
    // While putting back, leave alone what the user changed since: only what is still the way
    // the rule left it goes back.
    bool leave_user_changes = true;
    std::optional<std::string> imported_from;
    // Runs the rule from any application; the record keeps any text, the command bus checks it.
    std::optional<std::string> hotkey;

    friend bool operator==(const Rule&, const Rule&) = default;
};

template <std::same_as<Rule> Self>
constexpr auto describe(json::As<Self>) {
    using R = Self;
    return json::record(
        "Rule", json::required("id", &R::id), json::required("name", &R::name),
        json::required("enabled", &R::enabled), json::required("trigger", &R::trigger),
        json::required("steps", &R::steps),
        json::optional_defaulted("only_if", &R::only_if).omit_when(json::when_none),
        json::defaulted("else_steps", &R::else_steps).omit_when(json::when_empty),
        json::defaulted("concurrency", &R::concurrency), json::defaulted("put_back", &R::put_back),
        json::defaulted("leave_user_changes", &R::leave_user_changes).omit_when([](bool leave) {
            return leave;
        }),
        json::optional_defaulted("imported_from", &R::imported_from).omit_when(json::when_none),
        json::optional_defaulted("hotkey", &R::hotkey).omit_when(json::when_none));
}

}  // namespace tandra
