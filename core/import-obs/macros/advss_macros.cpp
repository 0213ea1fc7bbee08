#include "import-obs/macros/advss_macros.h"

#include <algorithm>
#include <cmath>

#include "import-obs/obs_json.h"
#include "model/records/values/new_id.h"

namespace tandra {

std::vector<const json::Value*> advss_macro_list(const json::Value& root) {
    std::vector<const json::Value*> macros;
    const json::Value* list = obs_json::at_pointer(root, "/modules/advanced-scene-switcher/macros");
    if (list == nullptr || !list->is_array()) {
        return macros;
    }
    for (const json::Value& macro : *list->if_array()) {
        if (!(macro.is_object() && obs_json::is_true(macro, "group"))) {
            macros.push_back(&macro);
        }
    }
    return macros;
}

std::optional<std::vector<const json::Value*>> enabled_segments(const json::Value& macro,
                                                                std::string_view key) {
    const json::Value* list = obs_json::member(macro, key);
    if (list == nullptr || !list->is_array()) {
        return std::nullopt;
    }
    std::vector<const json::Value*> kept;
    for (const json::Value& segment : *list->if_array()) {
        const json::Value* enabled = obs_json::at_pointer(segment, "/segmentSettings/enabled");
        const bool* flag = enabled != nullptr ? enabled->if_bool() : nullptr;
        if (flag == nullptr || *flag) {
            kept.push_back(&segment);
        }
    }
    return kept;
}

std::string macro_segment_ids(const json::Value& macro, std::string_view key) {
    const json::Value* list = obs_json::member(macro, key);
    std::string ids;
    if (list != nullptr && list->is_array()) {
        for (const json::Value& segment : *list->if_array()) {
            if (const std::string* id = obs_json::text_member(segment, "id")) {
                ids += (ids.empty() ? "" : ", ") + *id;
            }
        }
    }
    return ids.empty() ? "nothing" : ids;
}

std::string describe_macro(const json::Value& macro) {
    return "\"" + obs_json::text_or(macro, "name", "?") + "\" (when: " +
           macro_segment_ids(macro, "conditions") + "; does: " + macro_segment_ids(macro, "actions") +
           ")" + (obs_json::is_true(macro, "pause") ? ", paused in OBS" : "");
}

std::optional<std::vector<KeptCondition>> macro_condition_list(const json::Value& conditions) {
    const json::Array* entries = conditions.if_array();
    if (entries == nullptr || entries->empty()) {
        return std::nullopt;
    }
    std::vector<KeptCondition> kept;
    bool skipped_before = false;
    for (const json::Value& entry : *entries) {
        const json::Value* enabled = obs_json::at_pointer(entry, "/segmentSettings/enabled");
        const bool* flag = enabled != nullptr ? enabled->if_bool() : nullptr;
        if (flag != nullptr && !*flag) {
            skipped_before = skipped_before || kept.empty();
            continue;
        }
        KeptCondition condition{&entry, false, 0};
        if (const std::optional<int64_t> logic = obs_json::integer_member(entry, "logic", std::nullopt)) {
            condition.logic_known = true;
            condition.logic = *logic;
        }
        // The first kept condition may carry the code that joined it to one switched off.
        if (kept.empty() && skipped_before && condition.logic_known) {
            if (condition.logic == 102) {
                condition.logic = 0;
            } else if (condition.logic == 104) {
                condition.logic = 1;
            } else if (condition.logic == 101 || condition.logic == 103) {
                return std::nullopt;
            }
        }
        kept.push_back(condition);
    }
    if (kept.empty()) {
        return std::nullopt;
    }
    return kept;
}

std::optional<std::string> regex_literal(std::string_view pattern) {
    constexpr std::string_view special = "$()*+.?[]^{|}";
    std::string out;
    for (size_t at = 0; at < pattern.size(); ++at) {
        const char c = pattern[at];
        if (c == '\\') {
            if (at + 1 >= pattern.size()) {
                return std::nullopt;
            }
            const char next = pattern[++at];
            const bool word = (next >= '0' && next <= '9') || (next >= 'a' && next <= 'z') ||
                              (next >= 'A' && next <= 'Z');
            if (word) {
                return std::nullopt;
            }
            out += next;
        } else if (special.find(c) != std::string_view::npos) {
            return std::nullopt;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<uint32_t> read_advss_duration(const json::Value& duration) {
    const std::optional<double> value =
        obs_json::number(obs_json::at_pointer(duration, "/value/value"));
    if (!value) {
        return std::nullopt;
    }
    const std::optional<int64_t> unit = obs_json::integer_member(duration, "unit", std::nullopt);
    const double scale = unit == 2 ? 3600000.0 : unit == 1 ? 60000.0 : 1000.0;
    const double ms = std::round(*value * scale);
    if (!(ms > 0)) {
        return 0;
    }
    return static_cast<uint32_t>(std::min(ms, 20000.0));
}

std::optional<std::vector<AdvssTransitionOverride>> read_transition_override_actions(
    const std::vector<const json::Value*>& actions) {
    std::vector<AdvssTransitionOverride> overrides;
    for (const json::Value* action : actions) {
        if (!action->is_object() || obs_json::text_or(*action, "id", "") != "transition" ||
            obs_json::integer_member(*action, "actionType", std::nullopt) != 1) {
            return std::nullopt;
        }
        AdvssTransitionOverride entry;
        const json::Value* scene = obs_json::at_pointer(*action, "/sceneSelection/name");
        entry.scene = scene != nullptr && scene->is_string() ? *scene->if_string() : "";
        if (obs_json::bool_member(*action, "setType").value_or(true)) {
            if (const std::string* transition = obs_json::text_member(*action, "transition")) {
                entry.transition = *transition;
            }
        }
        if (obs_json::bool_member(*action, "setDuration").value_or(true)) {
            if (const json::Value* duration = obs_json::member(*action, "duration")) {
                entry.duration_ms = read_advss_duration(*duration);
            }
        }
        overrides.push_back(std::move(entry));
    }
    return overrides;
}

Rule make_imported_rule(const json::Value& macro, std::string name, Trigger trigger,
                        std::vector<Step> steps, bool enabled) {
    Rule rule;
    rule.id = new_id();
    rule.name = std::move(name);
    rule.enabled = enabled;
    rule.trigger = std::move(trigger);
    rule.steps = std::move(steps);
    rule.concurrency = Concurrency::restart;
    rule.put_back = false;
    rule.leave_user_changes = true;
    rule.imported_from = "AdvSS: " + obs_json::text_or(macro, "name", "AdvSS macro");
    return rule;
}

}  // namespace tandra
