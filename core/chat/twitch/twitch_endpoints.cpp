#include "chat/twitch/twitch_endpoints.h"

#include "chat/web/web_utilities.h"

namespace tandra::chat {

namespace {

std::optional<std::string> first_non_empty(const json::Value& object, std::string_view first,
                                           std::string_view second) {
    for (std::string_view name : {first, second}) {
        const json::Value* member = object.find(name);
        if (member != nullptr && member->if_string() != nullptr && !member->if_string()->empty()) {
            return *member->if_string();
        }
    }
    return std::nullopt;
}

}  // namespace

std::string notification_subscription_type(const json::Value& message) {
    if (const std::string* type = json_text_at(message, "/payload/subscription/type")) {
        return *type;
    }
    if (const std::string* type = json_text_at(message, "/metadata/subscription_type")) {
        return *type;
    }
    return {};
}

std::optional<std::string> reply_parent_name(const json::Value& reply) {
    return first_non_empty(reply, "parent_user_login", "parent_user_name");
}

std::optional<std::string> shared_source_channel(const json::Value& event) {
    return first_non_empty(event, "source_broadcaster_user_name", "source_broadcaster_user_login");
}

}  // namespace tandra::chat
