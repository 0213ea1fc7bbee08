#include "chat/control/chat_tools.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "chat/platform_keys.h"
#include "json/record_io.h"

namespace tandra::chat {
namespace {

// A member read as the list it should be; absent or unreadable (one bad element spoils it) is
// the empty list.
template <typename T>
std::vector<T> list_member(const json::Value& request, std::string_view key) {
    const json::Value* member = request.find(key);
    if (member == nullptr) {
        return {};
    }
    auto read = json::read_value<std::vector<T>>(*member);
    return read ? std::move(*read) : std::vector<T>();
}

json::Value platform_keys(const std::vector<ChatPlatform>& platforms) {
    json::Array keys;
    for (ChatPlatform platform : platforms) {
        keys.push_back(platform_key_value(platform));
    }
    return json::Value(std::move(keys));
}

json::Value reach_answer(const json::Value& request, const std::vector<ChatPlatform>& targets,
                         const ChatToolsHooks& hooks) {
    json::Array reach;
    for (const Inserted& emote : list_member<Inserted>(request, "emotes")) {
        auto [show, left_out] = split_targets_for_emote(CopyTokenKind(emote), emote.code, targets,
                                                        hooks.names);
        json::Object entry;
        if (std::optional<std::string> note = left_out_notice(left_out)) {
            entry.emplace("note", std::move(*note));
        }
        entry.emplace("show", platform_keys(show));
        entry.emplace("left_out", platform_keys(left_out));
        reach.emplace_back(std::move(entry));
    }
    return json::Value(json::Object{{"reach", json::Value(std::move(reach))}});
}

json::Value copies_answer(const json::Value& request, const std::vector<ChatPlatform>& targets,
                          const ChatToolsHooks& hooks) {
    const json::Value* text = request.find("text");
    const std::string typed =
        text != nullptr && text->if_string() != nullptr ? *text->if_string() : std::string();
    json::Array copies;
    for (MessageCopy& copy :
         message_copies(typed, list_member<Inserted>(request, "spans"), targets, hooks.names)) {
        json::Object entry;
        entry.emplace("platform", platform_key_value(copy.platform));
        if (copy.text) {
            entry.emplace("text", std::move(*copy.text));
        }
        if (copy.note) {
            entry.emplace("note", std::move(*copy.note));
        }
        copies.emplace_back(std::move(entry));
    }
    return json::Value(json::Object{{"copies", json::Value(std::move(copies))}});
}

std::optional<EmoteService> service_of(std::string_view key) {
    if (key == "7tv") {
        return EmoteService::seventv;
    }
    if (key == "bttv") {
        return EmoteService::bttv;
    }
    if (key == "ffz") {
        return EmoteService::ffz;
    }
    return std::nullopt;
}

json::Value settings_answer(const json::Value& request, const ChatToolsHooks& hooks) {
    const json::Value* settings = request.find("settings");
    if (settings != nullptr && settings->is_object() && hooks.set_service_enabled) {
        for (const auto& [key, switches] : *settings->if_object()) {
            auto platform = json::read_value<ChatPlatform>(json::Value(key));
            if (!platform || !switches.is_object()) {
                continue;
            }
            for (const auto& [name, on] : *switches.if_object()) {
                std::optional<EmoteService> service = service_of(name);
                if (service && on.if_bool() != nullptr) {
                    hooks.set_service_enabled(*platform, *service, *on.if_bool());
                }
            }
        }
    }
    return json::Value(json::Object{{"ok", json::Value(true)}});
}

}  // namespace

json::Value chat_tools_request(const json::Value& request, const ChatToolsHooks& hooks) {
    const std::vector<ChatPlatform> targets = list_member<ChatPlatform>(request, "targets");
    const json::Value* op_member = request.find("op");
    const std::string op = op_member != nullptr && op_member->if_string() != nullptr
                               ? *op_member->if_string()
                               : std::string();
    if (op == "reach") {
        return reach_answer(request, targets, hooks);
    }
    if (op == "copies") {
        return copies_answer(request, targets, hooks);
    }
    if (op == "settings") {
        return settings_answer(request, hooks);
    }
    return json::Value(json::Object{{"error", json::Value("unknown op " + op)}});
}

}  // namespace tandra::chat
