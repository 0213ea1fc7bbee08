#pragma once
// One automation: what starts it, what it does, the condition that guards it and how it behaves
// when it starts again while a run is still going.

#include <optional>
#include <string>
#include <vector>

#include "base/base.h"
#include "json/json.h"

namespace tandra {

// Trigger, steps and condition are kept as the JSON objects they were given in.
struct Rule {
    Uuid id;
    std::string name;
    bool enabled = false;
    json::Value trigger;
    std::vector<json::Value> steps;
    std::optional<json::Value> only_if;
    std::vector<json::Value> else_steps;
    std::string concurrency = "restart";
    bool put_back = true;
    bool leave_user_changes = true;  // while putting back, leave alone what the user changed since
    std::optional<std::string> imported_from;
    std::optional<std::string> hotkey;

    friend bool operator==(const Rule&, const Rule&) = default;
};

constexpr auto describe(json::As<Rule>) {
    using R = Rule;
    return json::record(
        "Rule", json::required("id", &R::id), json::required("name", &R::name),
        json::required("enabled", &R::enabled), json::required("trigger", &R::trigger),
        json::required("steps", &R::steps),
        json::optional_defaulted("only_if", &R::only_if).omit_when(json::when_none),
        json::defaulted("else_steps", &R::else_steps).omit_when(json::when_empty),
        json::defaulted("concurrency", &R::concurrency), json::defaulted("put_back", &R::put_back),
        json::defaulted("leave_user_changes", &R::leave_user_changes)
            .omit_when([](bool leave) { return leave; }),
        json::optional_defaulted("imported_from", &R::imported_from).omit_when(json::when_none),
        json::optional_defaulted("hotkey", &R::hotkey).omit_when(json::when_none));
}

}  // namespace tandra
