#include "chat/orbisk/orbisk_chat_dispatch.h"

#include <limits>

#include "chat/chat_bus.h"
#include "chat/orbisk/orbisk_author_badges.h"
#include "chat/orbisk/orbisk_chat_messages.h"
#include "chat/orbisk/orbisk_live_cards.h"
#include "chat/raid/raid_signals.h"
#include "chat/text/chat_time.h"

namespace tandra::chat {

namespace {

constexpr ChatPlatform orbisk = ChatPlatform::orbisk;

std::optional<int64_t> signed_member(const json::Value& payload, std::string_view name) {
    const json::Value* member = payload.find(name);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* negative = std::get_if<int64_t>(&member->data)) {
        return *negative;
    }
    const auto* whole = std::get_if<uint64_t>(&member->data);
    if (whole != nullptr && *whole <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
        return static_cast<int64_t>(*whole);
    }
    return std::nullopt;
}

std::optional<uint64_t> unsigned_member(const json::Value& payload, std::string_view name) {
    const json::Value* member = payload.find(name);
    const auto* whole = member != nullptr ? std::get_if<uint64_t>(&member->data) : nullptr;
    return whole != nullptr ? std::optional(*whole) : std::nullopt;
}

void raid_step(RaidSignals& raids, std::string_view name, const json::Value& payload) {
    using namespace raid_signal_kinds;
    const std::optional<std::string> session = json_text_member(payload, "sessionId");
    if (name == "raidSessionCancelled") {
        raids.push(orbisk, Cancelled{session, json_text_member(payload, "reason")
                                                  .value_or("Raid cancelled.")});
        return;
    }
    std::optional<std::string> target = json_text_member(payload, "targetUsername");
    if (!target) {
        return;
    }
    if (name == "raidSessionStarted") {
        if (session) {
            raids.push(orbisk, Started{*session, std::move(*target),
                                       signed_member(payload, "countdownEndsAt")});
        }
        return;
    }
    raids.push(orbisk, Launched{session, std::move(*target), unsigned_member(payload, "viewerCount")});
}

}  // namespace

void dispatch_orbisk_chat_event(ChatBus& bus, RaidSignals& raids, std::string_view channel,
                                std::string_view name, const json::Value& payload,
                                OrbiskEmoteCatalog& catalog) {
    const auto text = [&](std::string_view member) { return json_text_member(payload, member); };
    if (name == "newMessage" || name == "botResponse" || name == "eventMessage" ||
        name == "systemMessage") {
        if (auto event = orbisk_message_to_chat_event(channel, name, payload, catalog)) {
            bus.publish_chat_event(std::move(*event));
        }
    } else if (name == "pollUpdate" || name == "giveawayUpdate" || name == "predictionUpdate" ||
               name == "predictionResult") {
        if (auto card = map_live_card(channel, name, payload)) {
            bus.publish_or_replace_chat_event(std::move(*card));
        }
    } else if (name == "messageDeleted" || name == "messageModerated") {
        if (auto id = text("messageId")) {
            bus.mark_message_deleted(orbisk, *id, text("deletedBy").or_else([&] {
                return text("moderatorId");
            }));
        }
    } else if (name == "userBanned" || name == "userTimedOut") {
        if (auto user = text("userId")) {
            bus.mark_user_messages_removed(orbisk, channel, *user, text("bannedByDisplayName"));
        }
    } else if (name == "messageEdited") {
        auto id = text("messageId");
        auto edited = text("newText");
        if (id && edited) {
            bus.edit_chat_message(orbisk, *id, *edited);
        }
    } else if (name == "messagePinned") {
        Pinned pinned;
        pinned.native_id = text("messageId").value_or("");
        pinned.author = text("senderDisplayName")
                            .or_else([&] { return text("senderUsername"); })
                            .value_or("");
        pinned.text = text("content").value_or("");
        pinned.pinned_by = text("pinnedByUsername").value_or("");
        pinned.expires_at = signed_member(payload, "expiresAt").value_or(0);
        bus.set_pinned_message(orbisk, std::move(pinned));
    } else if (name == "messageUnpinned") {
        bus.set_pinned_message(orbisk, std::nullopt);
    } else if (name == "chatCleared") {
        bus.clear_channel_chat(orbisk, channel);
    } else if (name == "commandResult") {
        auto message = text("message");
        auto for_channel = text("channelId");
        if (!message || (for_channel && *for_channel != channel)) {
            return;
        }
        ChatEvent notice = new_chat_event(orbisk, channel, ChatEventKind::system);
        notice.text = *message;
        notice.parts.push_back(chat_parts::Text{*message});
        notice.flags.own = true;
        bus.publish_chat_event(std::move(notice));
    } else if (name == "raidSessionStarted" || name == "raidSessionLaunched" ||
               name == "raidSessionCancelled") {
        raid_step(raids, name, payload);
    }
}

}  // namespace tandra::chat
