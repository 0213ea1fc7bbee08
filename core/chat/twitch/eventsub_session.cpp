#include "chat/twitch/eventsub_session.h"

#include <algorithm>
#include <optional>

#include "chat/chat_bus.h"
#include "chat/raid/raid_signals.h"
#include "chat/twitch/twitch_endpoints.h"
#include "chat/web/web_utilities.h"

namespace tandra::chat {

namespace {

std::string member_text(const json::Value* object, std::string_view key) {
    if (object == nullptr) {
        return {};
    }
    const json::Value* member = object->find(key);
    const std::string* text = member != nullptr ? member->if_string() : nullptr;
    return text != nullptr ? *text : std::string();
}

}  // namespace

void apply_twitch_bus_actions(ChatBus& bus, const std::string& channel,
                              std::vector<TwitchBusAction> actions) {
    namespace a = twitch_bus_actions;
    for (TwitchBusAction& action : actions) {
        if (auto* publish = std::get_if<a::Publish>(&action)) {
            bus.publish_chat_event(std::move(publish->event));
        } else if (auto* upsert = std::get_if<a::Upsert>(&action)) {
            bus.publish_or_replace_chat_event(std::move(upsert->event));
        } else if (auto* deleted = std::get_if<a::DeleteMessage>(&action)) {
            bus.mark_message_deleted(ChatPlatform::twitch, deleted->message_id, "a moderator");
        } else if (auto* removed = std::get_if<a::RemoveUserMessages>(&action)) {
            bus.mark_user_messages_removed(ChatPlatform::twitch, channel, removed->user_id,
                                           removed->removed_by);
        } else if (std::holds_alternative<a::ClearChat>(action)) {
            bus.clear_channel_chat(ChatPlatform::twitch, channel);
        } else if (auto* live = std::get_if<a::LiveState>(&action)) {
            if (!live->live) {
                bus.set_viewer_count(ChatPlatform::twitch, std::nullopt);
            }
        } else if (auto* raid = std::get_if<a::RaidSignal>(&action)) {
            push_raid_signal(
                raid_signals(), ChatPlatform::twitch,
                raid_signal_kinds::Launched{std::nullopt, raid->target_login, raid->viewers});
        }
    }
}

TwitchHandled handle_eventsub_message(const json::Value& message, const std::string& channel,
                                      ChatBus& bus, RecentEventIds& seen, TwitchBadgeStore& badges,
                                      const TwitchOnUpdateSlot& on_update) {
    const json::Value* metadata = message.find("metadata");
    const std::string* type_text = json_text_at(message, "/metadata/message_type");
    const std::string type = type_text != nullptr ? *type_text : std::string();
    const std::string subscription = notification_subscription_type(message);
    const std::string message_id = member_text(metadata, "message_id");
    const json::Value* event = json_at(message, "/payload/event");

    // Read before the id is remembered below, so that a repeat does not tell the listener again.
    std::optional<TwitchChannelUpdate> update;
    if (type == "notification" && subscription == "channel.update" && !message_id.empty() &&
        !has_event_id(seen, message_id) && event != nullptr) {
        update = TwitchChannelUpdate{member_text(event, "title"), member_text(event, "category_id"),
                                     member_text(event, "category_name")};
    }

    TwitchHandled outcome = twitch_handled::Continue{};
    {
        std::lock_guard hold(badges.lock);
        if (metadata == nullptr || !metadata->is_object() || type_text == nullptr) {
            // ignored
        } else if (type == "session_reconnect") {
            const std::string* address = json_text_at(message, "/payload/session/reconnect_url");
            if (address != nullptr && !address->empty()) {
                outcome = twitch_handled::Reconnect{*address};
            }
        } else if (type == "notification") {
            if (!message_id.empty() && remember_event_id(seen, message_id)) {
                static const json::Value null;
                apply_twitch_bus_actions(
                    bus, channel,
                    dispatch_eventsub_notification(channel, subscription, message_id,
                                                   member_text(metadata, "message_timestamp"),
                                                   event != nullptr ? *event : null, badges.map));
            }
        } else if (type == "revocation") {
            const json::Value* revoked = json_at(message, "/payload/subscription");
            std::string status = member_text(revoked, "status");
            const bool signed_out = status == "user_removed" || status == "authorization_revoked";
            std::ranges::replace(status, '_', ' ');
            publish_twitch_notice(
                bus, channel,
                "Twitch stopped sending " + member_text(revoked, "type") + " (" + status + ")");
            if (signed_out) {
                outcome = twitch_handled::Stop{std::string(twitch_signed_out_text)};
            }
        }
    }
    if (update) {
        if (std::shared_ptr<const TwitchOnUpdate> listener = on_update.get();
            listener && *listener) {
            (*listener)(*update);
        }
    }
    return outcome;
}

}  // namespace tandra::chat
