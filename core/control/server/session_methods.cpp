#include "control/server/session_methods.h"

#include <algorithm>
#include <iostream>

#include "control/catalog/scopes.h"
#include "control/server/server.h"
#include "json/write.h"

namespace tandra::control {

namespace {

std::unexpected<RpcError> refusal(std::string message, int32_t code,
                                  std::optional<json::Value> data = std::nullopt) {
    return std::unexpected(RpcError{std::move(message), std::move(data), code});
}

json::Array all_topics_array() {
    json::Array names;
    for (const std::string_view topic : announced_topics()) {
        names.emplace_back(topic);
    }
    return names;
}

bool is_topic(std::string_view name) {
    const auto& topics = announced_topics();
    return std::find(topics.begin(), topics.end(), name) != topics.end();
}

json::Array sorted_names(const std::set<std::string, std::less<>>& names) {
    json::Array out;
    for (const std::string& name : names) {  // a std::set is in byte order already
        out.emplace_back(name);
    }
    return out;
}

// The states of `names` that answered within the limit, and the late ones.
TopicSnapshots read_states(SessionState& session, const std::vector<std::string>& names) {
    if (session.controller == nullptr) {
        return {};
    }
    std::lock_guard lock(session.reads_mutex);
    return session.reads->snapshot_topics(names, state_read_limit, std::cerr);
}

std::string lower_case(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

}  // namespace

SessionState::SessionState(std::shared_ptr<ControllerCore> controller_core,
                           std::shared_ptr<ControlActions> action_table)
    : controller(std::move(controller_core)), actions(std::move(action_table)) {
    if (controller != nullptr) {
        reads = std::make_unique<TopicReads>(topic_reader(controller));
    }
}

std::string SessionState::caller_name() {
    std::lock_guard lock(caller_mutex);
    return caller;
}

void SessionState::set_caller_name(std::string name) {
    std::lock_guard lock(caller_mutex);
    caller = std::move(name);
}

std::expected<std::vector<std::string>, RpcError> parse_topics(const json::Value& params,
                                                               bool all_when_missing) {
    const json::Value* member = params.is_object() ? params.find("topics") : nullptr;
    if (member == nullptr) {
        if (all_when_missing) {
            return std::vector<std::string>(announced_topics().begin(), announced_topics().end());
        }
        return refusal("name the topics: {\"topics\":[\"scenes\",\u2026]}",
                       rpc_code::invalid_params);
    }
    const json::Array* list = member->if_array();
    if (list == nullptr) {
        return refusal("topics is a list", rpc_code::invalid_params);
    }
    std::vector<std::string> names;
    for (const json::Value& element : *list) {
        if (element.if_string() == nullptr) {
            return refusal("topics are strings", rpc_code::invalid_params);
        }
    }
    for (const json::Value& element : *list) {
        const std::string& name = *element.if_string();
        if (!is_topic(name)) {
            return refusal("no topic \"" + name + "\"", rpc_code::unknown_topic,
                           json::Value(json::Object{{"topics", all_topics_array()}}));
        }
        names.push_back(name);
    }
    return names;
}

MethodOutcome get_topic_states(SessionState& session, const json::Value& params) {
    auto names = parse_topics(params, true);
    if (!names) {
        return std::unexpected(names.error());
    }
    TopicSnapshots states = read_states(session, *names);
    if (!states.missing.empty()) {
        std::string late;
        json::Array slow;
        for (const std::string& name : states.missing) {
            late += (late.empty() ? "" : ", ") + name;
            slow.emplace_back(name);
        }
        return refusal("Studio is busy: " + late + " didn't answer within " +
                           std::to_string(state_read_limit.count()) + " s; try again",
                       rpc_code::unavailable,
                       json::Value(json::Object{{"partial", std::move(states.values)},
                                                {"slow", std::move(slow)}}));
    }
    json::Object answer;
    for (const std::string& name : *names) {
        const auto state = states.values.find(name);
        answer.insert_or_assign(name, state != states.values.end() ? state->second : json::Value());
    }
    return json::Value(std::move(answer));
}

MethodOutcome subscribe_topics(SessionState& session, const json::Value& params,
                               std::vector<std::string>& extra_texts) {
    auto names = parse_topics(params, false);
    if (!names) {
        return std::unexpected(names.error());
    }
    std::optional<bool> typed;
    if (const json::Value* given = params.find("typed_events"); given != nullptr) {
        if (const bool* flag = std::get_if<bool>(&given->data)) {
            typed = *flag;
        } else if (!given->is_null()) {
            return refusal("typed_events is true or false", rpc_code::invalid_params);
        }
    }
    if (typed) {
        session.topics.typed_events.store(*typed);
    }
    std::vector<std::string> wanted;
    for (const std::string& name : *names) {
        if (name != "activity") {
            wanted.push_back(name);
        }
    }
    TopicSnapshots first = read_states(session, wanted);
    json::Array subscribed;
    {
        std::lock_guard lock(session.topics.mutex);
        for (const std::string& name : *names) {
            session.topics.names.insert(name);
            const auto state = first.values.find(name);
            if (state != first.values.end()) {
                extra_texts.push_back(
                    topic_notification(TopicState{name, std::move(state->second)}, false));
                first.values.erase(state);
            }
        }
        if (session.topics.names.contains("meters") && session.controller != nullptr &&
            !session.topics.meters_watch.exchange(true)) {
            follow_meters(*session.controller);
        }
        subscribed = sorted_names(session.topics.names);
    }
    if (session.controller != nullptr &&
        std::find(names->begin(), names->end(), "chat") != names->end()) {
        ensure_modes_thread(session.controller);
    }
    return json::Value(json::Object{{"topics", std::move(subscribed)},
                                    {"typed_events", session.topics.typed_events.load()}});
}

MethodOutcome unsubscribe_topics(SessionState& session, const json::Value& params) {
    auto names = parse_topics(params, false);
    if (!names) {
        return std::unexpected(names.error());
    }
    std::lock_guard lock(session.topics.mutex);
    for (const std::string& name : *names) {
        session.topics.names.erase(name);
    }
    if (!session.topics.names.contains("meters") && session.topics.meters_watch.exchange(false) &&
        session.controller != nullptr) {
        unfollow_meters(*session.controller);
    }
    return json::Value(json::Object{{"topics", sorted_names(session.topics.names)}});
}

void end_topic_subscriptions(SessionState& session) {
    if (session.topics.meters_watch.exchange(false) && session.controller != nullptr) {
        unfollow_meters(*session.controller);
    }
}

std::string topic_notification(const ListenerMessage& update, bool typed_events) {
    if (const auto* state = std::get_if<TopicState>(&update)) {
        return jsonrpc_notification_text(
            "state", json::Object{{"topic", state->topic}, {"value", state->value}});
    }
    const auto& event = std::get<ControllerEvent>(update);
    if (typed_events) {
        return jsonrpc_notification_text(event.client_name, event.data);
    }
    return jsonrpc_notification_text(
        "event",
        json::Object{{"data", event.data}, {"name", event.client_name}, {"topic", event.topic}});
}

std::optional<std::string> followed_update_text(SessionState& session,
                                                const ListenerMessage& update) {
    const std::string& topic = std::visit([](const auto& one) -> const std::string& { return one.topic; },
                                          update);
    {
        std::lock_guard lock(session.topics.mutex);
        if (!session.topics.names.contains(topic)) {
            return std::nullopt;
        }
    }
    return topic_notification(update, session.topics.typed_events.load());
}

void offer_to_chat_views(SessionState& session, const ListenerMessage& update) {
    const auto* event = std::get_if<ControllerEvent>(&update);
    if (event == nullptr || (event->topic != "chat" && event->topic != "activity")) {
        return;
    }
    std::lock_guard lock(session.views_mutex);
    for (const ChatView& view : session.views) {
        chat_view_offer_event(view, *event);
    }
}

void close_chat_views(SessionState& session) {
    std::vector<ChatView> views;
    {
        std::lock_guard lock(session.views_mutex);
        views.swap(session.views);
    }
}

MethodOutcome run_chat_view_method(SessionState& session, std::string_view method,
                                   const json::Value& params) {
    const json::Value* view_given = params.find("view");
    const uint64_t* view_number =
        view_given != nullptr ? std::get_if<uint64_t>(&view_given->data) : nullptr;
    if (method == "chatview.open") {
        auto parsed = parse_chat_view_params(params);
        if (!parsed) {
            return std::unexpected(std::move(parsed.error()));
        }
        std::lock_guard lock(session.views_mutex);
        auto same_slot = std::find_if(session.views.begin(), session.views.end(),
                                      [&](const ChatView& view) { return view.slot == parsed->slot; });
        if (same_slot == session.views.end() && session.views.size() >= chat_views_per_session) {
            return refusal("a connection may have " + std::to_string(chat_views_per_session) +
                               " chat views open; close one first",
                           rpc_code::unavailable);
        }
        if (session.controller == nullptr) {
            return refusal("Studio has no chat to show yet", rpc_code::unavailable);
        }
        const uint64_t number = session.view_counter->fetch_add(1);
        OpenedChatView opened =
            open_chat_view(session.controller->shared.host, number, *parsed, session.replies,
                           recent_chat_events(*session.controller));
        if (same_slot != session.views.end()) {
            *same_slot = std::move(opened.view);  // the old view is released, so it closes
        } else {
            session.views.push_back(std::move(opened.view));
        }
        return std::move(opened.answer);
    }
    std::lock_guard lock(session.views_mutex);
    if (method == "chatview.close") {
        size_t count = 0;
        const json::Value* slot = params.find("slot");
        if (view_number != nullptr) {
            count = remove_chat_view(session.views, *view_number);
        } else if (slot != nullptr && slot->if_string() != nullptr) {
            count = remove_chat_views_in_slot(session.views, *slot->if_string());
        } else {
            count = session.views.size();
            session.views.clear();
        }
        return json::Value(json::Object{{"closed", true}, {"count", count}});
    }
    const ChatView* chosen = nullptr;
    if (view_number != nullptr) {
        for (const ChatView& view : session.views) {
            if (view.view == *view_number) {
                chosen = &view;
            }
        }
        if (chosen == nullptr) {
            return refusal("that view isn't open any more", -32011);
        }
    } else if (session.views.empty()) {
        return refusal("open a chat view first (chatview.open)", rpc_code::unavailable);
    } else if (session.views.size() > 1) {
        return refusal("more than one chat view is open: say which (view)",
                       rpc_code::invalid_params);
    } else {
        chosen = &session.views.front();
    }
    return chat_view_frames(*chosen, params);
}

std::string preset_for_scopes(std::vector<std::string> scopes) {
    return preset_of_scopes(scopes);
}

std::optional<RpcError> check_scope(std::string_view method,
                                    const std::optional<ActionEntry>& entry,
                                    const std::optional<std::vector<std::string>>& scopes) {
    if (!scopes || !entry || !entry->scope) {
        return std::nullopt;
    }
    if (std::find(scopes->begin(), scopes->end(), *entry->scope) != scopes->end()) {
        return std::nullopt;
    }
    const std::string what = entry->title.empty() ? std::string(method) : lower_case(entry->title);
    const std::string preset = preset_for_scopes(*scopes);
    std::string lets;
    if (preset == "view") {
        lets = "only watch";
    } else if (preset == "control") {
        lets = "control the show";
    } else if (preset == "moderate") {
        lets = "moderate chat";
    } else {
        lets = "do ";
        for (size_t i = 0; i < scopes->size(); ++i) {
            lets += (i == 0 ? "" : ", ") + (*scopes)[i];
        }
    }
    json::Array held;
    for (const std::string& scope : *scopes) {
        held.emplace_back(scope);
    }
    return RpcError{"This device can't " + what + ": Studio lets it " + lets +
                        ". Change that in Studio, Settings \u203a Remote control.",
                    json::Value(json::Object{{"scope", *entry->scope}, {"scopes", std::move(held)}}),
                    rpc_code::forbidden};
}

MethodOutcome run_session_method(SessionState& session, std::string_view method,
                                 const json::Value& params,
                                 const std::optional<std::vector<std::string>>& scopes,
                                 std::vector<std::string>& extra_texts) {
    if (method == "state.get") {
        return get_topic_states(session, params);
    }
    if (method == "subscribe") {
        return subscribe_topics(session, params, extra_texts);
    }
    if (method == "unsubscribe") {
        return unsubscribe_topics(session, params);
    }
    if (method == "catalog.list") {
        if (session.actions != nullptr) {
            if (std::optional<json::Value> catalog = session.actions->catalog()) {
                return std::move(*catalog);
            }
        }
        return refusal("Studio has no catalog of actions to give yet", rpc_code::unavailable);
    }
    if (method == "chatview.open" || method == "chatview.close" || method == "chatview.frames") {
        return run_chat_view_method(session, method, params);
    }
    std::string_view id = method;
    json::Value action_params = params;
    if (method == "action.run") {
        const json::Value* given = params.find("id");
        if (given == nullptr || given->if_string() == nullptr) {
            return refusal("action.run needs the action's id", rpc_code::invalid_params);
        }
        id = *given->if_string();
        const json::Value* inner = params.find("params");
        action_params = inner != nullptr ? *inner : json::Value();
    }
    const std::optional<ActionEntry> entry =
        session.actions != nullptr ? session.actions->find(id) : std::nullopt;
    if (!entry) {
        if (method == "action.run") {
            return refusal("no action \"" + std::string(id) + "\": catalog.list has them",
                           rpc_code::unknown_action);
        }
        return refusal("no method \"" + std::string(method) +
                           "\": the methods are catalog.list, action.run, state.get, subscribe, "
                           "unsubscribe, ping, chatview.open, chatview.close, chatview.frames, "
                           "and each action's id (catalog.list has them)",
                       rpc_code::method_not_found);
    }
    if (std::optional<RpcError> refused = check_scope(id, entry, scopes)) {
        return std::unexpected(std::move(*refused));
    }
    return session.actions->run(session.caller_name(), id, action_params);
}

}  // namespace tandra::control
