// The actions on whole sources: one source's look pasted onto another of its kind, a source
// taken out of every scene or deleted everywhere, sources merged into one, a source or scene
// held on its present picture, and a still of what is on air, a scene or a source put into the
// collection. Each change is one edit; the counts answered come from the model's own plan of
// that change, made from the same snapshot.

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/catalog/action_readers.h"
#include "control/catalog/remote_edit.h"
#include "control/codec/references.h"
#include "model/commands/commands_sources_release.h"
#include "model/edit/sources/freeze_still.h"
#include "model/edit/sources/source_removal_plan.h"
#include "model/edit/sources/source_settings_copy.h"
#include "model/edit/sources/still_plan.h"
#include "model/records/values/new_id.h"

namespace tandra::control {

namespace {

bool confirmed_request(const json::Value& params) {
    const json::Value* confirm = params.find("confirm");
    return confirm != nullptr && *confirm == json::Value(true);
}

std::expected<Uuid, ActionError> resolved_source(const ModelState& state, const json::Value& params,
                                                 std::string_view parameter, bool scenes_allowed) {
    const auto id =
        resolve_source_ref(state, param_text(params, parameter).value_or(""), scenes_allowed);
    if (!id) {
        return std::unexpected(action_failure(action_code::not_found, id.error()));
    }
    return *id;
}

// The settings that never travel with a copy, for every kind.
constexpr std::string_view identity_settings[] = {
    "obs_id",     "obs_settings",   "size_hint",      "device_identity",
    "iso_record", "iso_audio",      "iso_cap_canvas", "ndi_send_name"};

ActionResult source_copy_settings(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    auto from = resolved_source(now, call.params, "from", false);
    if (!from) {
        return std::unexpected(std::move(from.error()));
    }
    auto to = resolved_source(now, call.params, "to", false);
    if (!to) {
        return std::unexpected(std::move(to.error()));
    }
    const Shared<Source>* from_record = now.sources.find(*from);
    const Shared<Source>* to_record = now.sources.find(*to);
    if (from_record == nullptr || to_record == nullptr) {
        return action_error(action_code::not_found, "that source is gone");
    }
    const std::string& kind = (*from_record)->type_id;
    if ((*to_record)->type_id != kind) {
        return invalid_params_error(
            "those two are different kinds of source: settings go only to one of the same kind");
    }
    std::vector<Command> commands;
    json::Array changed;
    for (const auto& [key, value] : (*from_record)->props.values) {
        if (!is_copied_key(kind, key)) {
            continue;
        }
        const Value* held = find_property((*to_record)->props, key);
        if (held != nullptr && *held == value) {
            continue;
        }
        commands.push_back(set_property_command(*to, key, value));
        changed.emplace_back(key);
    }
    if (!commands.empty()) {
        auto sent = run_edit(call.context, call.caller, "Paste settings", std::move(commands));
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    std::vector<std::string> kept(std::begin(identity_settings), std::end(identity_settings));
    for (std::string_view key : kind_content_keys(kind)) {
        kept.emplace_back(key);
    }
    std::ranges::sort(kept);
    kept.erase(std::unique(kept.begin(), kept.end()), kept.end());
    json::Array kept_list;
    for (std::string& key : kept) {
        kept_list.emplace_back(std::move(key));
    }
    return json::Object{{"changed", std::move(changed)},
                        {"from", uuid_text(*from)},
                        {"kept", std::move(kept_list)},
                        {"to", uuid_text(*to)}};
}

ActionResult source_remove_everywhere(const ActionCall& call) {
    if (!confirmed_request(call.params)) {
        return action_error(action_code::needs_confirm,
                            "this changes every scene; it needs \"confirm\": true");
    }
    const bool delete_source = call.method == "source.delete_everywhere";
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto source = resolved_source(**state, call.params, "source", false);
    if (!source) {
        return std::unexpected(std::move(source.error()));
    }
    const SourcePlan plan = plan_source_removal(**state, *source, delete_source);
    auto sent = run_edit(
        call.context, call.caller,
        delete_source ? "Delete source everywhere" : "Remove source from all scenes",
        {Command{commands::RemoveSourceEverywhere{.source = *source,
                                                  .delete_source = delete_source}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{
        {"automations_turned_off",
         static_cast<uint64_t>(plan.rules_disabled.size() + plan.rules_to_manual.size())},
        {"deleted", delete_source},
        {"layers_removed", static_cast<uint64_t>(plan.layers.size())},
        {"source", uuid_text(*source)}};
}

ActionResult source_merge(const ActionCall& call) {
    if (!confirmed_request(call.params)) {
        return action_error(action_code::needs_confirm,
                            "merging deletes sources; it needs \"confirm\": true");
    }
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    auto keep = resolved_source(now, call.params, "keep", false);
    if (!keep) {
        return std::unexpected(std::move(keep.error()));
    }
    std::vector<std::string> names;
    if (const json::Value* merge = call.params.find("merge"); merge && merge->if_array()) {
        for (const json::Value& item : *merge->if_array()) {
            if (const std::string* text = item.if_string()) {
                names.push_back(*text);
            }
        }
    }
    if (names.empty()) {
        return invalid_params_error("give merge: the sources to merge into keep");
    }
    std::vector<Uuid> merged;
    for (const std::string& name : names) {
        const auto id = resolve_source_ref(now, name, false);
        if (!id) {
            return action_error(action_code::not_found, id.error());
        }
        merged.push_back(*id);
    }
    const SourcePlan plan = plan_source_merge(now, *keep, merged);
    auto sent = run_edit(call.context, call.caller, "Merge sources",
                         {Command{commands::MergeSources{.keep = *keep, .merge = merged}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    json::Array gone;
    for (const Uuid& id : plan.deleted) {
        gone.emplace_back(uuid_text(id));
    }
    return json::Object{{"keep", uuid_text(*keep)},
                        {"layers_repointed", static_cast<uint64_t>(plan.layers.size())},
                        {"merged", std::move(gone)}};
}

ActionResult source_freeze(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto node = resolved_source(**state, call.params, "source", true);
    if (!node) {
        return std::unexpected(std::move(node.error()));
    }
    const std::string mode = param_text(call.params, "mode").value_or("on");
    FreezeMode wanted = FreezeMode::on;
    if (mode == "off") {
        wanted = FreezeMode::off;
    } else if (mode == "toggle") {
        wanted = FreezeMode::toggle;
    } else if (mode != "on") {
        return invalid_params_error("mode is on, off or toggle");
    }
    auto plan = freeze_commands(**state, *node, wanted, new_id());
    if (!plan) {
        return invalid_params_error(plan.error());
    }
    if (!plan->commands.empty()) {
        auto sent = run_edit(call.context, call.caller, plan->frozen ? "Freeze to still" : "Unfreeze",
                             std::move(plan->commands));
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"frozen", plan->frozen}, {"source", uuid_text(*node)}};
}

std::string text_or_empty(const json::Value* value) {
    return value != nullptr && value->if_string() != nullptr ? *value->if_string() : std::string();
}

ActionResult source_freeze_still(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    const std::string of = param_text(call.params, "of").value_or("program");
    Shot shot = ShotProgram{};
    if (of == "source") {
        if (!param_text(call.params, "source")) {
            return invalid_params_error("a still of a source needs source");
        }
        auto source = resolved_source(now, call.params, "source", false);
        if (!source) {
            return std::unexpected(std::move(source.error()));
        }
        shot = ShotSource{.source = *source};
    } else if (of == "scene") {
        const std::optional<std::string> scene = param_text(call.params, "scene");
        if (!scene) {
            return still_needs_scene_error();
        }
        const auto id = resolve_scene_ref(now, *scene);
        if (!id) {
            return action_error(action_code::not_found, id.error());
        }
        shot = ShotScene{.scene = *id};
    } else if (of != "program") {
        return invalid_params_error("of is program, scene or source, not " + of);
    }
    const std::string into_word = param_text(call.params, "into").value_or("new_layer");
    StillInto into = StillIntoNewLayer{};
    if (into_word == "picture") {
        if (!param_text(call.params, "picture")) {
            return still_needs_picture_error();
        }
        auto picture = resolved_source(now, call.params, "picture", false);
        if (!picture) {
            return std::unexpected(std::move(picture.error()));
        }
        into = StillIntoSource{.source = *picture};
    } else if (into_word == "new_layer") {
        StillIntoNewLayer layer;
        const std::string to_scene(trim_white_space(param_text(call.params, "to_scene").value_or("")));
        if (!to_scene.empty()) {
            const auto id = resolve_scene_ref(now, to_scene);
            if (!id) {
                return action_error(action_code::not_found, id.error());
            }
            layer.scene = *id;
        }
        const std::string name(trim_white_space(param_text(call.params, "name").value_or("")));
        if (!name.empty()) {
            layer.name = name;
        }
        const json::Value* hidden = call.params.find("hidden");
        layer.hidden = hidden != nullptr && *hidden == json::Value(true);
        into = std::move(layer);
    } else {
        return invalid_params_error("into is new_layer or picture, not " + into_word);
    }
    const std::string save_to(trim_white_space(param_text(call.params, "save_to").value_or("")));
    std::optional<std::filesystem::path> folder;
    if (!save_to.empty()) {
        folder = std::filesystem::path(save_to);
        if (!folder->is_absolute()) {
            return invalid_params_error("save_to must be a full path");
        }
    }
    std::optional<std::string> refused = check_ref_in_collection(now, shot);
    if (!refused) {
        refused = check_still_into(now, into);
    }
    if (refused) {
        return invalid_params_error(*refused);
    }
    if (call.context.host == nullptr) {
        return refused_error("freezing a still needs the GPU preview running");
    }
    const json::Value target = json::to_document(shot).value_or(json::Value());
    auto still = host_value(call.context.host->freeze_still(target, folder));
    if (!still) {
        return std::unexpected(std::move(still.error()));
    }
    const std::string path = text_or_empty(still->find("path"));
    auto after = open_snapshot(call.context);
    if (!after) {
        return std::unexpected(std::move(after.error()));
    }
    auto plan = plan_still(**after, shot, path, into);
    if (!plan) {
        return invalid_params_error(plan.error());
    }
    auto sent = run_edit(call.context, call.caller, "Freeze into a still", std::move(plan->commands));
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    const auto number = [&](std::string_view key) {
        const json::Value* member = still->find(key);
        return member != nullptr ? *member : json::Value(uint64_t{0});
    };
    return json::Object{{"height", number("height")},
                        {"path", path},
                        {"source", uuid_text(plan->source)},
                        {"width", number("width")}};
}

}  // namespace

ActionBody source_management_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"source.copy_settings", &source_copy_settings},
        {"source.remove_from_all_scenes", &source_remove_everywhere},
        {"source.delete_everywhere", &source_remove_everywhere},
        {"source.merge", &source_merge},
        {"source.freeze", &source_freeze},
        {"source.freeze_still", &source_freeze_still},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
