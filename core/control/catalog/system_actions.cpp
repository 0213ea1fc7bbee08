// The actions on the studio as a whole: another scene collection opened, the updater asked to
// check or to install, and edit commands committed as they are written, all or none.

#include <string>
#include <utility>
#include <vector>

#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/catalog/remote_edit.h"
#include "control/codec/raw_transaction.h"
#include "control/codec/references.h"
#include "control/controller/session/controller.h"
#include "control/topics/host_topics.h"

namespace tandra::control {

namespace {

ActionResult collection_switch(const ActionCall& call) {
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    ControlHost& host = *call.context.host;
    std::vector<ListedCollection> listing;
    std::string open_key;
    for (const CollectionEntry& entry : host.list_collections()) {
        listing.push_back(ListedCollection{.id = entry.key, .name = entry.name, .open = entry.open});
        if (entry.open && open_key.empty()) {
            open_key = entry.key;
        }
    }
    const std::string text = param_text(call.params, "collection").value_or("");
    auto key = resolve_collection_ref(listing, text);
    if (!key) {
        return action_error(action_code::not_found,
                            "no scene collection \"" + std::string(trim_white_space(text)) +
                                "\" (the collections topic lists them)");
    }
    if (!open_key.empty() && *key == open_key) {
        return json::Object{{"changed", false}, {"collection", *key}};
    }
    auto answer = host_value(host.switch_collection(*key));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    if (call.context.controller != nullptr) {
        publish_topic(call.context.controller->shared, "collections", collections_topic_state(host),
                      false);
    }
    return json::Object{{"changed", true}, {"collection", *key}};
}

json::Value published_update_state(const ActionCall& call, const json::Value& status) {
    json::Value state = update_topic_state(
        status.is_object() ? std::optional<json::Object>(*status.if_object()) : std::nullopt);
    if (call.context.controller != nullptr) {
        publish_topic(call.context.controller->shared, "update", state, false);
    }
    return state;
}

ActionResult update_check(const ActionCall& call) {
    if (call.context.host == nullptr) {
        return refused_error("updates aren't set up yet");
    }
    HostAnswer status = call.context.host->check_for_update();
    if (!status) {
        return refused_error(status.error());
    }
    return published_update_state(call, *status);
}

// "live", "recording" or "keeping a replay buffer"; none while the studio sends nothing.
std::optional<std::string> studio_busy_reason(ControlHost& host) {
    const OutputsStatus outputs = host.outputs_status();
    if (!outputs.live.is_null()) {
        return "live";
    }
    if (!outputs.recording.is_null()) {
        return "recording";
    }
    const HostAnswer replay = host.replay_status();
    if (replay && !replay->is_null()) {
        return "keeping a replay buffer";
    }
    return std::nullopt;
}

ActionResult update_install(const ActionCall& call) {
    if (call.context.host == nullptr) {
        return not_now_error("this Studio has no updater");
    }
    ControlHost& host = *call.context.host;
    if (const std::optional<std::string> busy = studio_busy_reason(host)) {
        return not_now_error("Studio is " + *busy +
                             ": updates never download or install while live, recording or "
                             "keeping a replay buffer. Try again once it has stopped.");
    }
    const std::optional<json::Object> status = host.update_status();
    if (!status) {
        return not_now_error("this Studio has no updater");
    }
    if (const auto itself = status->find("updates_itself");
        itself != status->end() && itself->second == json::Value(true)) {
        return not_now_error("this Studio is updated by its package manager (Flatpak), not by Studio");
    }
    const auto state = status->find("state");
    const std::string word = state != status->end() && state->second.if_string() != nullptr
                                 ? *state->second.if_string()
                                 : std::string();
    if (word == "checking") {
        return not_now_error("an update check is still running; try again when it's done");
    }
    if (word != "ready" && word != "available" && word != "downloading") {
        return not_now_error("there's no update to install (update.check looks for one)");
    }
    const json::Value* restart = call.params.find("restart");
    HostAnswer installed = host.install_update(restart != nullptr && *restart == json::Value(true));
    if (!installed) {
        return refused_error(installed.error());
    }
    return published_update_state(call, *installed);
}

ActionResult raw_transaction(const ActionCall& call) {
    auto read = read_raw_transaction(call.params);
    if (!read) {
        return invalid_params_error(read.error() == commands_empty_text ? read.error()
                                                                        : "commands: " + read.error());
    }
    if (read->commands.empty()) {
        return invalid_params_error(std::string(commands_empty_text));
    }
    std::string label = read->label;
    if (trim_white_space(label).empty()) {
        label = std::string(raw_transaction_label);
    }
    auto rev = run_edit(call.context, call.caller, std::move(label), std::move(read->commands));
    if (!rev) {
        return std::unexpected(std::move(rev.error()));
    }
    return json::Object{{"rev", *rev}};
}

}  // namespace

ActionBody system_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"collection.switch", &collection_switch},
        {"update.check", &update_check},
        {"update.install", &update_install},
        {"raw.transaction", &raw_transaction},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
