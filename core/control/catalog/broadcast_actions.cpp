// The streaming actions: going live and stopping, the viewer counts, one destination chosen,
// started, stopped, reconnected, given its audio mix or looked at, and the network card the
// streams leave on. Whether the studio or a destination is live is read afresh from the host's
// outputs status on every request; the studio window carries out every change, and a change of
// what is on air republishes the output topics at once.

#include <string>
#include <utility>

#include "base/ascii.h"
#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/catalog/action_readers.h"
#include "control/catalog/remote_edit.h"
#include "control/controller/session/controller.h"
#include "control/topics/output_topics.h"

namespace tandra::control {

namespace {

bool confirmed(const json::Value& params) {
    const json::Value* confirm = params.find("confirm");
    return confirm != nullptr && *confirm == json::Value(true);
}

json::Value topic_value(ActionContext& context, std::string_view topic) {
    if (context.controller == nullptr) {
        return json::Value();
    }
    return topic_snapshot(*context.controller, topic).value_or(json::Value());
}

const json::Value* path_member(const json::Value* holder, std::string_view key) {
    return holder != nullptr ? holder->find(key) : nullptr;
}

// The destination's entry in the host's list, read afresh.
std::optional<json::Value> destination_entry(ActionContext& context, std::string_view id) {
    for (json::Value& entry : context.host->list_destinations()) {
        const json::Value* entry_id = entry.find("id");
        if (entry_id != nullptr && entry_id->if_string() != nullptr && *entry_id->if_string() == id) {
            return std::move(entry);
        }
    }
    return std::nullopt;
}

// Its live status exists and has neither failed nor stopped.
bool destination_is_live(const OutputsStatus& outputs, const json::Value& entry) {
    const json::Value* live = outputs.live.is_null() ? nullptr : &outputs.live;
    const json::Value* status = destination_live_entry(live, entry);
    return status != nullptr && live_status_verdict(*status) == LiveVerdict::none;
}

json::Value member_of_kind_or(const json::Value& answer, std::string_view key, bool array) {
    const json::Value* member = answer.find(key);
    if (member != nullptr && (array ? member->is_array() : member->is_object())) {
        return *member;
    }
    return array ? json::Value(json::Array{}) : json::Value(json::Object{});
}

std::expected<json::Object, ActionError> add_destinations_action(
    ActionContext& context, const std::optional<std::string>& destination) {
    auto answer = host_value(context.host->add_destinations(destination));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    json::Value started = member_of_kind_or(*answer, "started", true);
    const bool changed = !started.if_array()->empty();
    if (changed) {
        refresh_all_topics(context);
    }
    return json::Object{{"already_live", member_of_kind_or(*answer, "already_live", true)},
                        {"changed", changed},
                        {"failed", member_of_kind_or(*answer, "failed", false)},
                        {"live", true},
                        {"result", *std::move(answer)},
                        {"started", std::move(started)}};
}

std::expected<std::string, ActionError> named_destination(const ActionCall& call) {
    if (call.context.host == nullptr) {
        return std::unexpected(action_failure(action_code::studio_refused, "Studio isn't running"));
    }
    return resolve_destination(call.context, param_text(call.params, "destination").value_or(""));
}

ActionResult stream_golive(const ActionCall& call) {
    std::optional<std::string> destination;
    if (const std::optional<std::string> text = param_text(call.params, "destination")) {
        auto found = named_destination(call);
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        destination = *std::move(found);
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    if (!call.context.host->outputs_status().live.is_null()) {
        auto added = add_destinations_action(call.context, destination);
        if (!added) {
            return std::unexpected(std::move(added.error()));
        }
        return json::Value(*std::move(added));
    }
    auto answer = host_value(call.context.host->go_live(destination));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    return json::Object{{"changed", true}, {"live", true}, {"result", *std::move(answer)}};
}

ActionResult stream_stop(const ActionCall& call) {
    if (!confirmed(call.params)) {
        return action_error(action_code::needs_confirm, "ending the stream needs \"confirm\": true");
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    if (call.context.host->outputs_status().live.is_null()) {
        return json::Object{{"changed", false}, {"live", false}};
    }
    auto answer = host_value(call.context.host->stop_stream());
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    return json::Object{{"changed", true}, {"live", false}, {"result", *std::move(answer)}};
}

ActionResult stream_viewers(const ActionCall& call) {
    const json::Value stream = topic_value(call.context, "stream");
    return json_member_or_null(stream, "viewers");
}

ActionResult destination_select(const ActionCall& call) {
    auto id = named_destination(call);
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    auto answer = host_value(call.context.host->select_destination(*id));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    return json::Object{{"selected", *id}};
}

ActionResult destination_start(const ActionCall& call) {
    auto id = named_destination(call);
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    if (!call.context.host->outputs_status().live.is_null()) {
        auto added = add_destinations_action(call.context, *id);
        if (!added) {
            return std::unexpected(std::move(added.error()));
        }
        added->insert_or_assign("destination", *id);
        return json::Value(*std::move(added));
    }
    auto answer = host_value(call.context.host->go_live(*id));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    return json::Object{
        {"changed", true}, {"destination", *id}, {"live", true}, {"result", *std::move(answer)}};
}

// Stop and reconnect: nothing is asked of a destination that isn't live.
ActionResult live_destination_request(const ActionCall& call, std::string_view state_key,
                                      bool stopping) {
    auto id = named_destination(call);
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    ControlHost& host = *call.context.host;
    const OutputsStatus outputs = host.outputs_status();
    const std::optional<json::Value> entry = destination_entry(call.context, *id);
    if (!entry || !destination_is_live(outputs, *entry)) {
        return json::Object{{"changed", false}, {"destination", *id}, {std::string(state_key), false}};
    }
    auto answer = host_value(stopping ? host.stop_destination(*id) : host.reconnect_destination(*id));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    refresh_all_topics(call.context);
    return json::Object{{"changed", true},
                        {"destination", *id},
                        {std::string(state_key), !stopping},
                        {"result", *std::move(answer)}};
}

ActionResult destination_stop(const ActionCall& call) {
    if (!confirmed(call.params)) {
        return action_error(action_code::needs_confirm,
                            "ending a destination's stream needs \"confirm\": true");
    }
    return live_destination_request(call, "live", true);
}

ActionResult destination_reconnect(const ActionCall& call) {
    return live_destination_request(call, "reconnecting", false);
}

std::string text_of(const json::Value* value, std::string fallback) {
    return value != nullptr && value->if_string() != nullptr ? *value->if_string()
                                                              : std::move(fallback);
}

ActionResult destination_audio(const ActionCall& call) {
    auto id = named_destination(call);
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    const std::string wanted = param_text(call.params, "audio").value_or("");
    const std::optional<json::Value> entry = destination_entry(call.context, *id);
    if (entry && text_of(entry->find("kind"), "") == "orbisk") {
        return invalid_params_error(
            "Orbisk takes no Audio sent: it leaves Live-only sources out of its VOD itself");
    }
    const std::string previous = entry ? text_of(entry->find("audio_mix"), "full") : "full";
    auto answer = host_value(call.context.host->set_destination_audio(*id, wanted));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const std::string now = text_of(answer->find("audio_mix"), wanted);
    refresh_all_topics(call.context);
    return json::Object{{"audio_mix", now}, {"changed", now != previous}, {"destination", *id}};
}

ActionResult destination_health(const ActionCall& call) {
    auto id = named_destination(call);
    if (!id) {
        return std::unexpected(std::move(id.error()));
    }
    const json::Value topic = topic_value(call.context, "destinations");
    const json::Value* health =
        path_member(path_member(path_member(&topic, "items"), *id), "health");
    return health != nullptr ? *health : json::Value();
}

// Not given, a special word's answer, or the key of the card the text names.
std::expected<std::optional<std::string>, ActionError> card_choice(
    const json::Value& params, const json::Value& inventory, std::string_view name,
    std::initializer_list<std::string_view> special_words) {
    const std::optional<std::string> text = param_text(params, name);
    if (!text) {
        return std::nullopt;
    }
    const std::string wanted(trim_white_space(*text));
    const std::string lower = ascii_lowered(wanted);
    for (std::string_view word : special_words) {
        if (lower == word) {
            return std::string(*special_words.begin());
        }
    }
    auto card = find_network_card(inventory, wanted);
    if (!card) {
        return std::unexpected(action_failure(action_code::not_found, card.error()));
    }
    return text_of(card->find("key"), "");
}

ActionResult network_stream_on(const ActionCall& call) {
    if (call.context.host == nullptr) {
        return not_now_error("this Studio can't choose network cards");
    }
    ControlHost& host = *call.context.host;
    const HostAnswer inventory = host.network_card_inventory();
    if (!inventory) {
        return not_now_error("this Studio can't choose network cards");
    }
    auto card = card_choice(call.params, *inventory, "card", {"auto", "automatic", "default"});
    if (!card) {
        return std::unexpected(std::move(card.error()));
    }
    auto backup = card_choice(call.params, *inventory, "backup", {"none", "off"});
    if (!backup) {
        return std::unexpected(std::move(backup.error()));
    }
    if (!*card && !*backup) {
        return invalid_params_error("give card, backup, or both");
    }
    const json::Value* current = inventory->find("choice");
    const json::Value* current_backup = path_member(current, "backup");
    const json::Value* current_preferred = path_member(current, "preferred");
    json::Object choice{
        {"backup", *backup ? json::Value(**backup)
                   : current_backup != nullptr ? *current_backup
                                               : json::Value("none")},
        {"preferred", *card ? json::Value(**card)
                      : current_preferred != nullptr ? *current_preferred
                                                     : json::Value("auto")}};
    auto answer = host_value(host.choose_network_cards(choice));
    if (!answer) {
        return std::unexpected(std::move(answer.error()));
    }
    const HostAnswer after = host.network_card_inventory();
    const json::Value view =
        network_topic_state(after ? std::optional<json::Value>(*after) : std::nullopt);
    const json::Value* applies = answer->find("applies");
    return json::Object{{"applies", applies != nullptr ? *applies : json::Value("next_connection")},
                        {"backup", json_member_or_null(view, "backup")},
                        {"preferred", json_member_or_null(view, "preferred")}};
}

}  // namespace

ActionBody broadcast_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"stream.golive", &stream_golive},
        {"stream.stop", &stream_stop},
        {"stream.viewers", &stream_viewers},
        {"destination.select", &destination_select},
        {"destination.start", &destination_start},
        {"destination.stop", &destination_stop},
        {"destination.reconnect", &destination_reconnect},
        {"destination.audio", &destination_audio},
        {"destination.health", &destination_health},
        {"network.stream_on", &network_stream_on},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
