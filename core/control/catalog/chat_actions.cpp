// The chat, caption, raid and stream-info actions: a message sent to several chats under the
// caller's budget, a chat mode switched, the chat cleared, one message deleted, a viewer
// moderated, the emote picker's tabs and search, captions, raids, and the stream's title,
// category and tags applied to the platforms. None changes the collection: every one goes
// through the studio host.

#include <string>
#include <utility>
#include <vector>

#include "base/ascii.h"
#include "base/unicode.h"
#include "control/catalog/action_groups.h"
#include "control/catalog/remote_edit.h"
#include "control/controller/session/controller.h"

namespace tandra::control {

namespace {

std::vector<std::string> text_items(const json::Value* list) {
    std::vector<std::string> items;
    if (list != nullptr && list->if_array() != nullptr) {
        for (const json::Value& item : *list->if_array()) {
            if (const std::string* text = item.if_string()) {
                items.push_back(*text);
            }
        }
    }
    return items;
}

ActionResult chat_send(const ActionCall& call) {
    const std::string text(trim_white_space(param_text(call.params, "text").value_or("")));
    if (text.empty()) {
        return invalid_params_error("type something to send");
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    ControlHost& host = *call.context.host;
    const json::Value* named = call.params.find("platforms");
    const std::vector<std::string> platforms = named != nullptr && named->if_array() != nullptr
                                                   ? text_items(named)
                                                   : host.lit_chat_platforms();
    if (platforms.empty()) {
        return refused_error(
            "no chat is lit: light one up under All in the chat panel, or name the platforms");
    }
    if (const std::optional<std::chrono::nanoseconds> wait =
            take_token(call.caller.chat_budget, call.context.now())) {
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(*wait).count();
        return std::unexpected(ActionError{
            .message = "too many chat messages; wait a moment",
            .data = json::Object{{"retry_after_ms", static_cast<uint64_t>(std::max<int64_t>(ms, 0))}},
            .code = action_code::rate_limited});
    }
    json::Array sent;
    json::Object failed;
    for (const std::string& platform : platforms) {
        HostAnswer answer = host.post_chat_message(platform, text);
        if (answer) {
            sent.emplace_back(platform);
        } else {
            failed.insert_or_assign(platform, answer.error());
        }
    }
    if (sent.empty()) {
        return std::unexpected(ActionError{.message = "the message didn't go anywhere",
                                           .data = json::Object{{"failed", std::move(failed)}},
                                           .code = action_code::studio_refused});
    }
    return json::Object{{"failed", std::move(failed)}, {"sent", std::move(sent)}};
}

ActionResult chat_mode(const ActionCall& call) {
    const std::string platform = param_text(call.params, "platform").value_or("");
    const std::optional<std::string> mode = param_text(call.params, "mode");
    const std::string key = mode == "subscribers" ? "subscribers_only"
                            : mode == "followers" ? "followers_only"
                            : mode == "slow"      ? "slow_seconds"
                                                  : "emote_only";
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    ControlHost& host = *call.context.host;
    auto current = host_value(host.chat_modes(platform));
    if (!current) {
        return std::unexpected(std::move(current.error()));
    }
    const json::Value* held = current->find(key);
    bool on = false;
    if (key == "slow_seconds") {
        const auto* seconds = held != nullptr ? std::get_if<uint64_t>(&held->data) : nullptr;
        on = seconds != nullptr && *seconds > 0;
    } else {
        on = held != nullptr && *held == json::Value(true);
    }
    const bool wanted = mode_wanted(param_text(call.params, "set").value_or("toggle"), on);
    json::Value value = wanted;
    if (key == "slow_seconds") {
        uint64_t seconds = 30;
        if (const json::Value* given = call.params.find("seconds")) {
            if (const auto* whole = std::get_if<uint64_t>(&given->data)) {
                seconds = *whole;
            }
        }
        value = wanted ? seconds : uint64_t{0};
    }
    auto modes = host_value(host.set_chat_modes(platform, json::Object{{key, std::move(value)}}));
    if (!modes) {
        return std::unexpected(std::move(modes.error()));
    }
    if (call.context.controller != nullptr) {
        call.context.controller->chat_modes.strict()->insert_or_assign(platform, *modes);
    }
    refresh_all_topics(call.context);
    return json::Object{{"modes", *std::move(modes)}, {"platform", platform}};
}

ActionResult chat_clear(const ActionCall& call) {
    const json::Value* confirm = call.params.find("confirm");
    if (confirm == nullptr || !(*confirm == json::Value(true))) {
        return action_error(action_code::needs_confirm, "clearing the chat needs \"confirm\": true");
    }
    const std::string platform = param_text(call.params, "platform").value_or("");
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    HostAnswer answer = call.context.host->clear_chat(platform);
    if (!answer) {
        return refused_error(answer.error());
    }
    return json::Object{{"cleared", true}, {"platform", platform}};
}

ActionResult chat_delete(const ActionCall& call) {
    const std::string platform = param_text(call.params, "platform").value_or("");
    const std::string message(trim_white_space(param_text(call.params, "message").value_or("")));
    if (message.empty()) {
        return invalid_params_error(
            "message is the message's id on its platform (a chat row's native_id)");
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    HostAnswer answer = call.context.host->delete_chat_message(platform, message);
    if (!answer) {
        return refused_error(answer.error());
    }
    return json::Object{{"deleted", true}, {"message", message}, {"platform", platform}};
}

ActionResult chat_moderate(const ActionCall& call) {
    const std::string platform = param_text(call.params, "platform").value_or("");
    const std::string action = param_text(call.params, "action").value_or("");
    const std::string written = param_text(call.params, "user").value_or("");
    std::string_view user = trim_white_space(written);
    while (user.starts_with('@')) {
        user.remove_prefix(1);
    }
    if (user.empty()) {
        return invalid_params_error("user is their login name");
    }
    const std::string login(user);
    std::optional<uint32_t> seconds;
    if (const json::Value* given = call.params.find("seconds")) {
        if (const auto* whole = std::get_if<uint64_t>(&given->data)) {
            seconds = static_cast<uint32_t>(std::min<uint64_t>(*whole, UINT32_MAX));
        }
    }
    if (action == "timeout" && !seconds) {
        return invalid_params_error("a timeout needs seconds");
    }
    if (action != "timeout") {
        seconds.reset();
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    HostAnswer answer = call.context.host->moderate_chat_user(platform, action, login, seconds);
    if (!answer) {
        return refused_error(answer.error());
    }
    return json::Object{{"action", action}, {"platform", platform}, {"user", login}};
}

// One request of the emote picker: a host refusal is -32015, an answered "error" -32014.
std::expected<json::Value, ActionError> emote_request(ControlHost& host, json::Object request) {
    HostAnswer answer = host.emote_picker_request(request);
    if (!answer) {
        return std::unexpected(action_failure(action_code::not_now, answer.error()));
    }
    return host_value(*std::move(answer));
}

ActionResult chat_emotes(const ActionCall& call) {
    if (call.context.host == nullptr) {
        return not_now_error("Studio isn't running");
    }
    ControlHost& host = *call.context.host;
    auto served = emote_request(host, json::Object{{"op", "platforms"}});
    if (!served) {
        return std::unexpected(std::move(served.error()));
    }
    const std::vector<std::string> offered = text_items(served->find("platforms"));
    std::vector<std::string> tabs = offered;
    if (const json::Value* asked = call.params.find("platforms"); asked && asked->if_array()) {
        tabs.clear();
        for (const std::string& platform : text_items(asked)) {
            if (std::ranges::find(offered, platform) != offered.end()) {
                tabs.push_back(platform);
            }
        }
    }
    json::Value prefs = json::Object{};
    if (const json::Value* given = call.params.find("prefs")) {
        if (!given->is_object()) {
            return invalid_params_error("prefs is an object: {\"platforms\":{\u2026}}");
        }
        prefs = *given;
    }
    json::Array platforms;
    json::Array loaded;
    for (const std::string& platform : tabs) {
        auto tab = emote_request(host, json::Object{{"op", "load"}, {"platform", platform}, {"prefs", prefs}});
        if (!tab) {
            return std::unexpected(std::move(tab.error()));
        }
        platforms.emplace_back(platform);
        loaded.push_back(*std::move(tab));
    }
    json::Object result{{"platforms", platforms}, {"tabs", std::move(loaded)}};
    const std::string query(trim_white_space(param_text(call.params, "query").value_or("")));
    if (!query.empty()) {
        auto found = emote_request(
            host, json::Object{{"op", "search"}, {"platforms", platforms}, {"query", query}});
        if (!found) {
            return std::unexpected(std::move(found.error()));
        }
        const json::Value* hits = found->find("hits");
        result.emplace("hits", hits != nullptr ? *hits : json::Value());
    }
    return json::Value(std::move(result));
}

ActionResult captions_send(const ActionCall& call) {
    const std::string text = param_text(call.params, "text").value_or("");
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    HostAnswer answer = call.context.host->send_caption(text);
    if (!answer) {
        return refused_error(answer.error());
    }
    const auto count = [&](std::string_view key) {
        const json::Value* member = answer->find(key);
        const auto* whole = member != nullptr ? std::get_if<uint64_t>(&member->data) : nullptr;
        return whole != nullptr ? *whole : uint64_t{0};
    };
    const uint64_t encodes = count("encodes");
    const uint64_t rows = count("rows");
    const json::Value* cleared_member = answer->find("cleared");
    const bool cleared = cleared_member != nullptr && cleared_member->if_bool() != nullptr
                             ? *cleared_member->if_bool()
                             : trim_white_space(text).empty();
    if (encodes > 0 && call.context.controller != nullptr) {
        emit_event(call.context.controller->shared, "captions.sent",
                   json::Object{{"by", call.caller.label},
                                {"cleared", cleared},
                                {"rows", rows},
                                {"text", cleared ? std::string() : text}});
    }
    return json::Object{
        {"cleared", cleared}, {"delivered", encodes > 0}, {"encodes", encodes}, {"rows", rows}};
}

ActionResult raid(const ActionCall& call) {
    const std::string op(call.method.substr(5));
    if (op == "start" && call.params.find("target") == nullptr &&
        call.params.find("targets") == nullptr) {
        return invalid_params_error("Say who to raid: target, or targets for several platforms");
    }
    json::Object request{{"op", op}};
    for (std::string_view key :
         {"platform", "query", "also_live", "target", "targets", "message", "countdown"}) {
        if (const json::Value* member = call.params.find(key)) {
            request.insert_or_assign(std::string(key), *member);
        }
    }
    if (call.context.host == nullptr) {
        return not_now_error("Studio isn't running");
    }
    HostAnswer answer = call.context.host->raid_request(request);
    if (!answer) {
        return not_now_error(answer.error());
    }
    auto reply = host_value(*std::move(answer));
    if (!reply) {
        return std::unexpected(std::move(reply.error()));
    }
    return *std::move(reply);
}

ActionResult streaminfo_apply(const ActionCall& call) {
    const std::optional<std::string> title = param_text(call.params, "title");
    const std::optional<std::string> category = param_text(call.params, "category");
    const json::Value* tags = call.params.find("tags");
    const bool tags_given = tags != nullptr && tags->if_array() != nullptr;
    if (!title && !category && !tags_given) {
        return invalid_params_error("give a title, a category or tags");
    }
    if (call.context.host == nullptr) {
        return refused_error("Studio isn't running");
    }
    ControlHost& host = *call.context.host;
    json::Value record = host.stream_info_record();
    if (!record.is_object()) {
        record = json::Object{
            {"category", json::Object{{"name", ""}}}, {"tags", json::Array{}}, {"title", ""}};
    }
    json::Object& fields = *record.if_object();
    if (title) {
        fields.insert_or_assign("title", std::string(trim_white_space(*title)));
    }
    if (category) {
        const std::string wanted(trim_white_space(*category));
        const auto held = fields.find("category");
        const json::Value* name = held != fields.end() ? held->second.find("name") : nullptr;
        const json::Value* slug = held != fields.end() ? held->second.find("slug") : nullptr;
        const bool same =
            (name != nullptr && name->if_string() != nullptr &&
             equal_ignoring_ascii_case(*name->if_string(), wanted)) ||
            (slug != nullptr && slug->if_string() != nullptr && *slug->if_string() == wanted);
        if (!same) {
            fields.insert_or_assign("category", json::Object{{"name", wanted}});
        }
    }
    if (tags_given) {
        json::Array kept;
        for (const std::string& tag : text_items(tags)) {
            const std::string_view trimmed = trim_white_space(tag);
            if (!trimmed.empty()) {
                kept.emplace_back(std::string(trimmed));
            }
        }
        fields.insert_or_assign("tags", std::move(kept));
    }
    const json::Value* named = call.params.find("platforms");
    const std::vector<std::string> platforms = named != nullptr && named->if_array() != nullptr
                                                   ? text_items(named)
                                                   : host.lit_stream_platforms();
    if (platforms.empty()) {
        return refused_error("no platform is lit in the Stream manager");
    }
    HostAnswer results = host.apply_stream_info(record, platforms);
    if (!results) {
        return refused_error(results.error());
    }
    refresh_all_topics(call.context);
    size_t refused = 0;
    for (const std::string& platform : platforms) {
        const json::Value* outcome = results->find(platform);
        refused += outcome != nullptr && outcome->is_object() && outcome->find("error") != nullptr;
    }
    if (refused == platforms.size()) {
        return refused_error("no platform took it");
    }
    return json::Object{{"record", std::move(record)}, {"results", *std::move(results)}};
}

}  // namespace

ActionBody chat_action(std::string_view method) {
    static constexpr std::pair<std::string_view, ActionBody> bodies[] = {
        {"chat.send", &chat_send},         {"chat.mode", &chat_mode},
        {"chat.clear", &chat_clear},       {"chat.delete", &chat_delete},
        {"chat.moderate", &chat_moderate}, {"chat.emotes", &chat_emotes},
        {"captions.send", &captions_send}, {"raid.start", &raid},
        {"raid.cancel", &raid},            {"raid.targets", &raid},
        {"streaminfo.apply", &streaminfo_apply},
    };
    for (const auto& [name, body] : bodies) {
        if (name == method) {
            return body;
        }
    }
    return nullptr;
}

}  // namespace tandra::control
