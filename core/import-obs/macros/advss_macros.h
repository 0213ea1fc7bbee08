#pragma once
// Reading the macros of OBS's Advanced Scene Switcher plug-in, kept in the scene collection:
// the macro list, their enabled conditions and actions, their durations, and the macros that
// only set the transition a scene comes on air with.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "json/value.h"
#include "model/automation/rule.h"

namespace tandra {

// The macros in order, macro groups left out; empty without the plug-in's data.
std::vector<const json::Value*> advss_macro_list(const json::Value& root);

// The enabled entries of the macro's array `key` (a missing flag counts as enabled); none when
// the macro holds no such array.
std::optional<std::vector<const json::Value*>> enabled_segments(const json::Value& macro,
                                                                std::string_view key);

struct KeptCondition {
    const json::Value* entry = nullptr;
    bool logic_known = false;
    int64_t logic = 0;
};

// The enabled conditions; none when there is none or the first kept one joins a condition
// that was switched off with "and".
std::optional<std::vector<KeptCondition>> macro_condition_list(const json::Value& conditions);

// The literal text a regular expression stands for, none when it is more than a literal.
std::optional<std::string> regex_literal(std::string_view pattern);

// The automation a converted macro becomes: a new id, the name and trigger given, the steps,
// restarted by a new start, nothing put back, and "AdvSS: " with the macro's name ("AdvSS
// macro" when it has no name text) as where it came from.
Rule make_imported_rule(const json::Value& macro, std::string name, Trigger trigger,
                        std::vector<Step> steps, bool enabled);

// Milliseconds, rounded and held to 0..20000; none without a number at "/value/value".
std::optional<uint32_t> read_advss_duration(const json::Value& duration);

// The kinds of the macro's conditions or actions, disabled ones too, joined with ", ";
// "nothing" when there is none.
std::string macro_segment_ids(const json::Value& macro, std::string_view key);

// A macro left out, as the report lists it: "name" (when: ...; does: ...), paused or not.
std::string describe_macro(const json::Value& macro);

struct AdvssTransitionOverride {
    std::string scene;
    std::optional<std::string> transition;
    std::optional<uint32_t> duration_ms;
    friend bool operator==(const AdvssTransitionOverride&, const AdvssTransitionOverride&) = default;
};

// One override per action when every action sets a scene's transition; none otherwise.
std::optional<std::vector<AdvssTransitionOverride>> read_transition_override_actions(
    const std::vector<const json::Value*>& actions);

}  // namespace tandra
