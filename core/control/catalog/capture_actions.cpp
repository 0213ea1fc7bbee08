// The capture target actions: what a display, window or game capture can be switched to now, and
// the switch itself, as the capture's own menu makes it: one edit of the source's settings, so
// the capture keeps its place, crop and effects.

#include <string>
#include <utility>
#include <vector>

#include "control/catalog/action_groups.h"
#include "control/catalog/action_readers.h"
#include "control/catalog/remote_edit.h"
#include "control/codec/references.h"
#include "model/records/values/property_bag.h"

namespace tandra::control {

namespace {

struct Capture {
    Uuid id;
    std::string kind;
    json::Value listing;
    const Source* source = nullptr;
};

std::expected<Capture, ActionError> capture_with_listing(const ActionCall& call,
                                                         const ModelState& state) {
    const auto id =
        resolve_source_ref(state, param_text(call.params, "source").value_or(""), false);
    if (!id) {
        return std::unexpected(ActionError{.message = id.error(), .code = action_code::not_found});
    }
    const Shared<Source>* record = state.sources.find(*id);
    if (record == nullptr) {
        return std::unexpected(
            ActionError{.message = "no such source", .code = action_code::not_found});
    }
    const std::string& kind = (*record)->type_id;
    if (kind != "tandra.display_capture" && kind != "tandra.window_capture" &&
        kind != "tandra.game_capture") {
        return std::unexpected(
            ActionError{.message = "that source isn't a display, window or game capture",
                        .code = action_code::invalid_params});
    }
    if (call.context.host == nullptr) {
        return std::unexpected(
            ActionError{.message = "Studio isn't running", .code = action_code::not_now});
    }
    json::Object listing = call.context.host->list_capture_targets(*id);
    if (const auto error = listing.find("error");
        error != listing.end() && error->second.if_string() != nullptr) {
        return std::unexpected(ActionError{.message = *error->second.if_string(),
                                           .code = action_code::studio_refused});
    }
    return Capture{.id = *id, .kind = kind, .listing = std::move(listing), .source = &**record};
}

ActionResult capture_targets(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto capture = capture_with_listing(call, **state);
    if (!capture) {
        return std::unexpected(std::move(capture.error()));
    }
    capture->listing.if_object()->insert_or_assign("source", uuid_text(capture->id));
    return std::move(capture->listing);
}

struct TargetEdit {
    std::string label;
    std::vector<Command> commands;
};

Command text_setting(const Uuid& node, std::string key, std::string text) {
    return set_property_command(node, std::move(key), PropertyText{std::move(text)});
}

std::expected<TargetEdit, ActionError> capture_target_commands(const Capture& capture,
                                                               const std::string& target) {
    if (target == "@choose") {
        const Value* pick = find_property(capture.source->props, "pick");
        const int64_t* counter = pick != nullptr ? std::get_if<int64_t>(pick) : nullptr;
        return TargetEdit{"Choose again", {set_property_command(capture.id, "pick",
                                                                Value(counter ? *counter + 1 : 1))}};
    }
    if (capture.kind == "tandra.game_capture") {
        if (target == "@front") {
            return TargetEdit{"Capture whichever game is in front",
                              {set_property_command(capture.id, "capture_mode",
                                                    PropertyEnum{"any_fullscreen"}),
                               text_setting(capture.id, "window", "")}};
        }
        return TargetEdit{
            "Window",
            {set_property_command(capture.id, "capture_mode", PropertyEnum{"window"}),
             text_setting(capture.id, "window", target)}};
    }
    if (capture.kind == "tandra.display_capture") {
        return TargetEdit{"Display", {text_setting(capture.id, "display", target)}};
    }
    if (target == "@front") {
        return std::unexpected(
            ActionError{.message = "@front is game capture's: whichever game is in front",
                        .code = action_code::invalid_params});
    }
    return TargetEdit{"Window", {text_setting(capture.id, "window", target)}};
}

// A window's saved form: title, class and program joined by ":", the title's own ":" written
// "#3A" and its double quotes "#22".
std::optional<std::string> saved_window_title(std::string_view target) {
    const size_t first = target.find(':');
    if (first == std::string_view::npos || target.find(':', first + 1) == std::string_view::npos) {
        return std::nullopt;
    }
    std::string title;
    const std::string_view piece = target.substr(0, first);
    for (size_t at = 0; at < piece.size(); ++at) {
        if (piece.substr(at, 3) == "#3A") {
            title += ':';
            at += 2;
        } else if (piece.substr(at, 3) == "#22") {
            title += '"';
            at += 2;
        } else {
            title += piece[at];
        }
    }
    return title;
}

ActionResult capture_set(const ActionCall& call) {
    auto state = open_snapshot(call.context);
    if (!state) {
        return std::unexpected(std::move(state.error()));
    }
    auto capture = capture_with_listing(call, **state);
    if (!capture) {
        return std::unexpected(std::move(capture.error()));
    }
    const std::string target = param_text(call.params, "target").value_or("");
    const json::Value* listed = nullptr;
    if (const json::Value* targets = capture->listing.find("targets");
        targets != nullptr && targets->if_array() != nullptr) {
        for (const json::Value& entry : *targets->if_array()) {
            const json::Value* id = entry.find("id");
            if (id != nullptr && id->if_string() != nullptr && *id->if_string() == target) {
                listed = &entry;
                break;
            }
        }
    }
    auto edit = capture_target_commands(*capture, target);
    if (!edit) {
        return std::unexpected(std::move(edit.error()));
    }
    std::string name;
    if (listed != nullptr) {
        const json::Value* listed_name = listed->find("name");
        name = listed_name != nullptr && listed_name->if_string() != nullptr
                   ? *listed_name->if_string()
                   : target;
    } else {
        std::optional<std::string> title;
        if (capture->kind != "tandra.display_capture" && target != "@front" &&
            target != "@choose") {
            title = saved_window_title(target);
        }
        if (!title) {
            return action_error(action_code::not_found,
                                "\"" + target +
                                    "\" isn't one of this capture's targets now (capture.targets "
                                    "lists them)");
        }
        name = *title + " (not open)";
    }
    auto sent = run_edit(call.context, call.caller, edit->label, std::move(edit->commands));
    if (!sent) {
        return std::unexpected(std::move(sent.error()));
    }
    return json::Object{{"name", name}, {"source", uuid_text(capture->id)}, {"target", target}};
}

}  // namespace

ActionBody capture_action(std::string_view method) {
    if (method == "capture.targets") {
        return &capture_targets;
    }
    if (method == "capture.set") {
        return &capture_set;
    }
    return nullptr;
}

}  // namespace tandra::control
