// The scene actions that put a scene on air or in preview: a switch, the next and the previous
// scene of the Scenes list, the preview, studio mode and its take, the vertical canvas's pin and
// the removal of its layouts, and a scene's refresh (its web pages reloaded, its stalled devices
// reconnected).
// Each reads one snapshot and sends at most one edit; a request that changes nothing sends none
// and is answered as if it had.

#include <algorithm>
#include <set>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/codec/references.h"
#include "control/catalog/remote_edit.h"
#include "control/catalog/transition_request.h"
#include "model/commands/commands_layout.h"
#include "model/commands/commands_sources_release.h"
#include "model/state/model_queries.h"

namespace tandra::control {

namespace {

using Snapshot = std::shared_ptr<const ModelState>;

ActionError scene_not_found(std::string message) {
    return ActionError{.message = std::move(message), .code = action_code::not_found};
}

std::string scene_name(const ModelState& state, const Uuid& scene) {
    const Shared<Scene>* record = state.scenes.find(scene);
    return record != nullptr ? std::string((*record)->name.text()) : std::string();
}

std::optional<Uuid> scene_on_air(const ModelState& state) {
    const Canvas* canvas = main_canvas(state);
    if (canvas == nullptr) {
        return std::nullopt;
    }
    const Uuid* on_air = state.program.find(canvas->id);
    return on_air != nullptr ? std::optional<Uuid>(*on_air) : std::nullopt;
}

bool studio_mode_on(const ModelState& state) {
    return state.preview && state.scenes.contains(*state.preview);
}

std::expected<Uuid, ActionError> scene_param(const ModelState& state, const json::Value& params) {
    const auto scene = resolve_scene_ref(state, param_text(params, "scene").value_or(""));
    if (!scene) {
        return std::unexpected(scene_not_found(scene.error()));
    }
    return *scene;
}

// Puts the scene on the main canvas's program unless it is there already.
ActionResult switch_program_scene(const ActionCall& call, const ModelState& state,
                                  const Uuid& scene) {
    const Canvas* canvas = main_canvas(state);
    if (canvas == nullptr) {
        return no_canvas_error();
    }
    if (scene_on_air(state) != scene) {
        auto sent = run_edit(call.context, call.caller, "Switch scene",
                             {Command{commands::SetProgram{.canvas = canvas->id, .scene = scene}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"name", scene_name(state, scene)}, {"scene", uuid_text(scene)}};
}

// Without a transition of its own, the plain switch; with one, the transition the switch would
// play made over by the request, for this switch only.
ActionResult scene_switch(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto scene = scene_param(**state, call.params);
    if (!scene) {
        return std::unexpected(std::move(scene.error()));
    }
    const TransitionRequest request = read_transition_request(call.params);
    if (request.empty()) {
        return switch_program_scene(call, **state, *scene);
    }
    const Canvas* canvas = main_canvas(**state);
    if (canvas == nullptr) {
        return no_canvas_error();
    }
    const std::optional<Uuid> on_air = scene_on_air(**state);
    auto transition =
        transition_from_request(**state, request, transition_for(**state, on_air, *scene));
    if (!transition) {
        return std::unexpected(std::move(transition.error()));
    }
    if (on_air != *scene) {
        auto sent = run_edit(call.context, call.caller, "Switch scene",
                             {Command{commands::SetProgramWith{
                                 .canvas = canvas->id, .scene = *scene, .transition = *transition}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"name", scene_name(**state, *scene)},
                        {"scene", uuid_text(*scene)},
                        {"transition", transition_summary_value(*transition)}};
}

// One step along the Scenes list from the scene on air, round at either end; the first scene when
// nothing of the list is on air.
ActionResult scene_step(const ActionCall& call, bool forward) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const std::vector<Uuid> order = scene_list_order(**state);
    if (order.empty()) {
        return not_now_error("there are no scenes");
    }
    const size_t n = order.size();
    size_t target = 0;
    if (const std::optional<Uuid> on_air = scene_on_air(**state)) {
        for (size_t i = 0; i < n; ++i) {
            if (order[i] == *on_air) {
                target = forward ? (i + 1) % n : (i + n - 1) % n;
                break;
            }
        }
    }
    return switch_program_scene(call, **state, order[target]);
}

ActionResult scene_next(const ActionCall& call) {
    return scene_step(call, true);
}

ActionResult scene_previous(const ActionCall& call) {
    return scene_step(call, false);
}

// Setting the preview turns studio mode on.
ActionResult scene_preview(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto scene = scene_param(**state, call.params);
    if (!scene) {
        return std::unexpected(std::move(scene.error()));
    }
    if ((*state)->preview != *scene) {
        auto sent = run_edit(call.context, call.caller, "Preview scene",
                             {Command{commands::SetPreview{.scene = *scene}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"name", scene_name(**state, *scene)},
                        {"preview", uuid_text(*scene)},
                        {"studio_mode", true}};
}

// Turning on previews the scene on air, else the first scene of the scene order.
ActionResult studio_mode(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    const bool present = studio_mode_on(now);
    const bool wanted = mode_wanted(call.mode, present);
    if (wanted != present) {
        std::optional<Uuid> preview;
        if (wanted) {
            preview = scene_on_air(now);
            if (!preview) {
                for (const Uuid& entry : now.scene_order) {
                    if (now.scenes.contains(entry)) {
                        preview = entry;
                        break;
                    }
                }
            }
        }
        auto sent = run_edit(call.context, call.caller,
                             wanted ? "Studio mode on" : "Studio mode off",
                             {Command{commands::SetPreview{.scene = preview}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{{"studio_mode", wanted}};
}

// What was in preview goes on air and what was on air into the preview, in one step, so a second
// take goes back.
ActionResult studio_take(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    if (!studio_mode_on(now)) {
        return not_now_error("studio mode is off (studio.mode turns it on)");
    }
    const Canvas* canvas = main_canvas(now);
    const std::optional<Uuid> on_air = scene_on_air(now);
    if (canvas == nullptr || !on_air || *on_air == *now.preview) {
        return not_now_error("the preview scene is already on air");
    }
    const Uuid taken = *now.preview;
    auto sent = run_edit(call.context, call.caller, "Take",
                         {Command{commands::SetProgram{.canvas = canvas->id, .scene = taken}},
                          Command{commands::SetPreview{.scene = *on_air}}});
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{{"program", uuid_text(taken)},
                        {"transition", transition_summary_value(transition_for(now, on_air, taken))}};
}

struct RefreshTargets {
    std::vector<Uuid> web_pages;
    std::vector<Uuid> devices;
};

// The web pages and devices the scene shows, nested scenes included (each walked once), each
// once in the order first met; an application's sound capture is no device.
RefreshTargets scene_refresh_targets(const ModelState& state, const Uuid& scene) {
    RefreshTargets targets;
    const Canvas* canvas = main_canvas(state);
    std::vector<Uuid> to_walk{scene};
    std::vector<Uuid> walked;
    std::vector<Uuid> met;
    while (!to_walk.empty() && canvas != nullptr) {
        const Uuid next = to_walk.back();
        to_walk.pop_back();
        if (std::ranges::find(walked, next) != walked.end()) {
            continue;
        }
        walked.push_back(next);
        const Shared<Scene>* record = state.scenes.find(next);
        if (record == nullptr) {
            continue;
        }
        const auto layout = (*record)->layouts.find(canvas->id);
        if (layout == (*record)->layouts.end()) {
            continue;
        }
        for (const Item& item : layout->second.items) {
            if (const auto* nested = std::get_if<item_contents::Scene>(&item.content)) {
                to_walk.push_back(nested->scene);
                continue;
            }
            const auto* shown = std::get_if<item_contents::Source>(&item.content);
            if (shown == nullptr || std::ranges::find(met, shown->source) != met.end()) {
                continue;
            }
            const Shared<Source>* source = state.sources.find(shown->source);
            if (source == nullptr) {
                continue;
            }
            met.push_back(shown->source);
            const std::string_view type = (*source)->type_id;
            if (type == "tandra.browser") {
                targets.web_pages.push_back(shown->source);
            } else if (type == "tandra.camera" ||
                       ((type == "tandra.audio_input" || type == "tandra.audio_output") &&
                        find_property((*source)->props, "application") == nullptr)) {
                targets.devices.push_back(shown->source);
            }
        }
    }
    return targets;
}

// Reloads the scene's web pages and reconnects its stalled devices; the host's refusals go into
// the answer.
ActionResult scene_refresh(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    Uuid scene;
    if (const std::optional<std::string> text = param_text(call.params, "scene");
        text && !trim_white_space(*text).empty()) {
        auto found = scene_param(now, call.params);
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        scene = *found;
    } else if (main_canvas(now) == nullptr) {
        return no_canvas_error();
    } else if (const std::optional<Uuid> on_air = scene_on_air(now)) {
        scene = *on_air;
    } else {
        return not_now_error("no scene is on air");
    }
    const RefreshTargets targets = scene_refresh_targets(now, scene);
    json::Array reloaded;
    json::Array reconnected;
    json::Array still_stalled;
    if (call.context.host != nullptr) {
        for (const Uuid& page : targets.web_pages) {
            const HostAnswer answer = call.context.host->reload_web_page(page);
            const json::Value* done = answer ? answer->find("reloaded") : nullptr;
            if (done != nullptr && *done == json::Value(true)) {
                reloaded.push_back(uuid_text(page));
            }
        }
        for (const Uuid& device : targets.devices) {
            if (!call.context.host->device_needs_reconnect(device)) {
                continue;
            }
            const HostAnswer answer = call.context.host->reconnect_device(device);
            if (answer) {
                reconnected.push_back(uuid_text(device));
            } else {
                still_stalled.push_back(
                    json::Object{{"error", answer.error()}, {"source", uuid_text(device)}});
            }
        }
    }
    return json::Object{{"reconnected", std::move(reconnected)},
                        {"reloaded", std::move(reloaded)},
                        {"scene", uuid_text(scene)},
                        {"still_stalled", std::move(still_stalled)}};
}

// Pins the vertical canvas to a scene, or lets it follow the scene on air again.
ActionResult vertical_pin(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    const Canvas* vertical = vertical_canvas(now);
    if (vertical == nullptr) {
        return not_now_error(
            "there's no vertical canvas (Settings › Video › Vertical canvas turns it on)");
    }
    const auto* pinned = std::get_if<program_bindings::Pinned>(&vertical->program);
    std::optional<Uuid> scene;
    if (const std::optional<std::string> text = param_text(call.params, "scene");
        text && !trim_white_space(*text).empty()) {
        auto found = scene_param(now, call.params);
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        scene = *found;
    }
    std::optional<Uuid> wanted;  // none: follow
    if (call.mode == "follow") {
        wanted = std::nullopt;
    } else if (call.mode == "toggle" && !scene) {
        if (pinned == nullptr) {
            return invalid_params_error("vertical.pin needs a scene to pin (or mode \"follow\")");
        }
        wanted = std::nullopt;
    } else if (call.mode == "toggle" && pinned != nullptr && pinned->scene == *scene) {
        wanted = std::nullopt;
    } else if (!scene) {
        return invalid_params_error("vertical.pin needs a scene to pin (or mode \"follow\")");
    } else {
        wanted = scene;
    }
    const bool changed = wanted ? (pinned == nullptr || pinned->scene != *wanted) : pinned != nullptr;
    if (changed) {
        ProgramBinding binding = program_bindings::FollowMain{};
        if (wanted) {
            binding = program_bindings::Pinned{.scene = *wanted};
        }
        auto sent = run_edit(call.context, call.caller,
                             wanted ? "Pin the vertical canvas" : "Vertical follows the scene on air",
                             {Command{commands::SetCanvasProgram{.canvas = vertical->id,
                                                                 .program = binding}}});
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
    }
    return json::Object{
        {"name", wanted ? json::Value(scene_name(now, *wanted)) : json::Value()},
        {"pinned", wanted ? json::Value(uuid_text(*wanted)) : json::Value()}};
}

// Takes one scene's vertical layout, or every scene's, away, with the sources only those
// layers used.
ActionResult vertical_remove_layout(const ActionCall& call) {
    const json::Value* confirm = call.params.find("confirm");
    if (confirm == nullptr || !(*confirm == json::Value(true))) {
        return action_error(action_code::needs_confirm,
                            "this removes vertical layouts; it needs \"confirm\": true");
    }
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    const ModelState& now = **state;
    const Canvas* vertical = vertical_canvas(now);
    if (vertical == nullptr) {
        return not_now_error(
            "there's no vertical canvas (Settings › Video › Vertical canvas turns it on)");
    }
    std::vector<Uuid> scenes;
    const json::Value* all = call.params.find("all");
    if (all != nullptr && *all == json::Value(true)) {
        for (const auto& [id, scene] : now.scenes) {
            if (scene->layouts.contains(vertical->id)) {
                scenes.push_back(id);
            }
        }
    } else if (const std::optional<std::string> text = param_text(call.params, "scene");
               text && !trim_white_space(*text).empty()) {
        auto found = scene_param(now, call.params);
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        if (!(*now.scenes.find(*found))->layouts.contains(vertical->id)) {
            return not_now_error("that scene has no vertical layout");
        }
        scenes.push_back(*found);
    } else {
        return invalid_params_error("vertical.remove_layout needs a scene (or all: true)");
    }
    std::set<Uuid> removed_items;
    std::vector<Uuid> sources;
    for (const Uuid& id : scenes) {
        for (const Item& item : (*now.scenes.find(id))->layouts.at(vertical->id).items) {
            removed_items.insert(item.id);
            if (const auto* shown = std::get_if<item_contents::Source>(&item.content);
                shown != nullptr && now.sources.contains(shown->source) &&
                std::ranges::find(sources, shown->source) == sources.end()) {
                sources.push_back(shown->source);
            }
        }
    }
    uint64_t links = 0;
    for (const auto& [id, scene] : now.scenes) {
        for (const auto& [canvas, layout] : scene->layouts) {
            const bool removed = canvas == vertical->id &&
                                 std::ranges::find(scenes, id) != scenes.end();
            if (removed) {
                continue;
            }
            for (const Item& item : layout.items) {
                links += item.linked_item && removed_items.contains(*item.linked_item) ? 1 : 0;
            }
        }
    }
    uint64_t deleted = 0;
    if (!scenes.empty()) {
        std::vector<Command> commands;
        for (const Uuid& id : scenes) {
            commands.push_back(commands::RemoveLayout{.scene = id, .canvas = vertical->id});
        }
        if (!sources.empty()) {
            commands.push_back(commands::ReleaseSources{.sources = sources});
        }
        auto sent = run_edit(call.context, call.caller,
                             scenes.size() == 1 ? "Remove vertical layout"
                                                : "Remove all vertical layouts",
                             std::move(commands));
        if (!sent) {
            return std::unexpected(std::move(sent.error()));
        }
        auto after = open_snapshot(call.context);
        if (!after) {
            return std::unexpected(std::move(after.error()));
        }
        const size_t before_count = now.sources.size();
        const size_t after_count = (*after)->sources.size();
        deleted = after_count < before_count ? before_count - after_count : 0;
    }
    json::Array removed;
    for (const Uuid& id : scenes) {
        removed.emplace_back(uuid_text(id));
    }
    return json::Object{{"layers_removed", static_cast<uint64_t>(removed_items.size())},
                        {"links_cleared", links},
                        {"removed", std::move(removed)},
                        {"sources_deleted", deleted}};
}

}  // namespace

ActionBody scene_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"scene.switch", &scene_switch},   {"scene.next", &scene_next},
        {"scene.previous", &scene_previous}, {"scene.preview", &scene_preview},
        {"studio.mode", &studio_mode},     {"studio.take", &studio_take},
        {"vertical.pin", &vertical_pin},  {"scene.refresh", &scene_refresh},
        {"vertical.remove_layout", &vertical_remove_layout},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
