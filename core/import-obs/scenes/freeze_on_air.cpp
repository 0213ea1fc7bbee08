#include "import-obs/scenes/freeze_on_air.h"

#include <algorithm>

#include "import-obs/macros/advss_macros.h"
#include "import-obs/obs_json.h"

namespace tandra {
namespace {

std::string text_at(const json::Value& value, std::string_view pointer) {
    const json::Value* found = obs_json::at_pointer(value, pointer);
    return found != nullptr && found->is_string() ? *found->if_string() : std::string();
}

bool is_filter_action_on(const json::Value& action, std::string_view source,
                         std::string_view filter) {
    const json::Value* name = obs_json::at_pointer(action, "/source/name");
    const json::Value* filter_name = obs_json::at_pointer(action, "/filter/name");
    return action.is_object() && obs_json::text_or(action, "id", "") == "filter" && name &&
           name->is_string() && *name->if_string() == source && filter_name &&
           filter_name->is_string() && *filter_name->if_string() == filter;
}

bool excluded(const json::Value& settings) {
    if (obs_json::is_true(settings, "mask")) {
        return true;
    }
    for (std::string_view key : {"duration", "refresh_interval", "start_delay", "end_delay"}) {
        const std::optional<int64_t> value = obs_json::integer_member(settings, key, 1);
        if (value && *value != 0) {
            return true;
        }
    }
    return false;
}

}  // namespace

bool macro_acts_on_filter(std::string_view source, std::string_view filter,
                          const json::Value& macro) {
    for (std::string_view key : {"actions", "elseActions"}) {
        const json::Value* list = obs_json::member(macro, key);
        if (list == nullptr || !list->is_array()) {
            continue;
        }
        for (const json::Value& action : *list->if_array()) {
            if (is_filter_action_on(action, source, filter)) {
                return true;
            }
        }
    }
    return false;
}

std::optional<ScenesFilterMacro> match_scenes_filter_macro(const json::Value& macro,
                                                           std::string_view source,
                                                           std::string_view filter) {
    if (!macro.is_object()) {
        return std::nullopt;
    }
    if (const std::optional<int64_t> mode =
            obs_json::integer_member(macro, "actionTriggerMode", 2);
        mode && *mode != 0 && *mode != 1) {
        return std::nullopt;
    }
    if (const auto others = enabled_segments(macro, "elseActions"); others && !others->empty()) {
        return std::nullopt;
    }
    const json::Value* conditions = obs_json::member(macro, "conditions");
    if (conditions == nullptr || !conditions->is_array()) {
        return std::nullopt;
    }
    const std::optional<std::vector<KeptCondition>> kept = macro_condition_list(*conditions);
    if (!kept) {
        return std::nullopt;
    }
    ScenesFilterMacro toggle;
    for (size_t i = 0; i < kept->size(); ++i) {
        const KeptCondition& c = (*kept)[i];
        const int64_t logic = c.logic_known ? c.logic : 0;
        if (!c.entry->is_object() || obs_json::text_or(*c.entry, "id", "") != "scene" ||
            obs_json::integer_member(*c.entry, "type", std::nullopt) != 10 ||
            logic != (i == 0 ? 0 : 102)) {
            return std::nullopt;
        }
        if (std::string scene = text_at(*c.entry, "/sceneSelection/name"); !scene.empty()) {
            toggle.scenes.push_back(std::move(scene));
        }
    }
    const auto actions = enabled_segments(macro, "actions");
    if (!actions || actions->size() != 1) {
        return std::nullopt;
    }
    const json::Value& action = *actions->front();
    const std::optional<int64_t> what = obs_json::integer_member(action, "action", std::nullopt);
    if (!is_filter_action_on(action, source, filter) || (what != 0 && what != 1) ||
        toggle.scenes.empty()) {
        return std::nullopt;
    }
    toggle.turn_on = what == 0;
    toggle.name = obs_json::text_or(macro, "name", "");
    return toggle;
}

std::vector<FreezeCandidate> gather_freeze_candidates(
    const std::vector<const json::Value*>& sources, const std::vector<const json::Value*>& macros) {
    std::vector<FreezeCandidate> candidates;
    for (const json::Value* entry : sources) {
        if (!entry->is_object()) {
            continue;
        }
        const std::string source = obs_json::text_or(*entry, "name", "");
        const json::Value* filters = obs_json::member(*entry, "filters");
        if (filters == nullptr || !filters->is_array()) {
            continue;
        }
        for (const json::Value& filter : *filters->if_array()) {
            if (!filter.is_object() || obs_json::text_or(filter, "id", "") != "freeze_filter") {
                continue;
            }
            const json::Value* settings = obs_json::object_member(filter, "settings");
            if (settings != nullptr && excluded(*settings)) {
                continue;
            }
            const bool by_itself =
                settings != nullptr &&
                (obs_json::integer_member(*settings, "activate_action", std::nullopt) == 1 ||
                 obs_json::integer_member(*settings, "show_action", std::nullopt) == 1);
            const std::string name = obs_json::text_or(filter, "name", "");
            std::vector<const json::Value*> touching;
            std::vector<ScenesFilterMacro> toggles;
            for (const json::Value* macro : macros) {
                if (!macro_acts_on_filter(source, name, *macro)) {
                    continue;
                }
                touching.push_back(macro);
                if (obs_json::is_true(*macro, "pause")) {
                    continue;
                }
                if (std::optional<ScenesFilterMacro> toggle =
                        match_scenes_filter_macro(*macro, source, name)) {
                    toggles.push_back(std::move(*toggle));
                }
            }
            if (touching.size() == 2 && toggles.size() == 2) {
                if (toggles[0].turn_on == toggles[1].turn_on) {
                    continue;
                }
                const ScenesFilterMacro& on = toggles[0].turn_on ? toggles[0] : toggles[1];
                const ScenesFilterMacro& off = toggles[0].turn_on ? toggles[1] : toggles[0];
                const bool shared = std::ranges::any_of(on.scenes, [&](const std::string& s) {
                    return std::ranges::find(off.scenes, s) != off.scenes.end();
                });
                if (shared) {
                    continue;
                }
                candidates.push_back(FreezeCandidate{source, name, off.scenes, on.scenes, on.name,
                                                     off.name, by_itself});
            } else if (touching.empty() && by_itself) {
                candidates.push_back(
                    FreezeCandidate{source, name, {}, std::nullopt, std::nullopt, "", true});
            }
        }
    }
    return candidates;
}

void find_source_places(const ModelState& state, const Uuid& canvas, const Uuid& scene,
                        const Uuid& wanted, std::set<Uuid>& visited,
                        std::vector<std::pair<Uuid, Uuid>>& out) {
    if (!visited.insert(scene).second) {
        return;
    }
    const auto* found = state.scenes.find(scene);
    if (found == nullptr) {
        return;
    }
    const auto layout = (*found)->layouts.find(canvas);
    if (layout == (*found)->layouts.end()) {
        return;
    }
    for (const Item& item : layout->second.items) {
        if (const auto* source = std::get_if<item_contents::Source>(&item.content)) {
            if (source->source == wanted) {
                out.emplace_back(item.id, scene);
            }
        } else if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
            if (nested->scene == wanted) {
                out.emplace_back(item.id, scene);
            }
            find_source_places(state, canvas, nested->scene, wanted, visited, out);
        }
    }
}

}  // namespace tandra
