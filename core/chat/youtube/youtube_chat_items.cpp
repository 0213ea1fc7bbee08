#include "chat/youtube/youtube_chat_items.h"

#include "chat/chat_bus.h"
#include "chat/web/web_utilities.h"
#include "chat/workers/json_members.h"
#include "chat/youtube/google_tokens.h"

namespace tandra::chat {

namespace {


const json::Value& member(const json::Value& object, std::string_view name) {
    static const json::Value none;
    const json::Value* found = object.is_object() ? object.find(name) : nullptr;
    return found != nullptr ? *found : none;
}

const json::Value& object_member(const json::Value& object, std::string_view name) {
    static const json::Value none;
    const json::Value& found = member(object, name);
    return found.is_object() ? found : none;
}

std::optional<std::string> filled(const json::Value& object, std::string_view name) {
    const std::string* text = object.is_object() ? filled_text_at(object, name) : nullptr;
    return text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
}

bool flag(const json::Value& object, std::string_view name) {
    const bool* value = member(object, name).if_bool();
    return value != nullptr && *value;
}

std::optional<ChatAuthor> author_of(const json::Value& item, const json::Value& snippet) {
    const json::Value& details = object_member(item, "authorDetails");
    if (auto id = filled(details, "channelId")) {
        ChatAuthor author;
        author.id = *id;
        author.login = author.display = text_at_or_empty(details, "displayName");
        author.avatar = filled(details, "profileImageUrl");
        author.roles.broadcaster = flag(details, "isChatOwner");
        author.roles.moderator = flag(details, "isChatModerator");
        author.roles.subscriber = flag(details, "isChatSponsor");
        const std::pair<const char*, std::pair<const char*, const char*>> badges[] = {
            {"isChatOwner", {"owner", "Owner"}},
            {"isChatModerator", {"moderator", "Moderator"}},
            {"isChatSponsor", {"member", "Member"}},
            {"isVerified", {"verified", "Verified"}},
        };
        for (const auto& [name, badge] : badges) {
            if (flag(details, name)) {
                author.badges.push_back({badge.first, badge.second, std::nullopt, false});
            }
        }
        return author;
    }
    if (auto id = filled(snippet, "authorChannelId")) {
        ChatAuthor author;
        author.id = *id;
        return author;
    }
    return std::nullopt;
}

ChatEvent base_youtube_event(const std::string& channel, const json::Value& snippet,
                             const json::Value& item, ChatEventKind kind) {
    ChatEvent event;
    event.platform = ChatPlatform::youtube;
    event.channel = channel;
    event.kind = kind;
    event.native_id = filled(item, "id");
    const std::string* published = member(snippet, "publishedAt").if_string();
    const std::optional<int64_t> ts = published ? parse_rfc3339_ms(*published) : std::nullopt;
    event.ts = ts ? *ts : std::max<int64_t>(now_ms(), 0);
    event.author = author_of(item, snippet);
    return event;
}

std::string two_decimals(uint64_t micros) {
    const uint64_t cents = micros / 10'000 + (micros % 10'000 >= 5'000 ? 1 : 0);
    const uint64_t rest = cents % 100;
    return std::to_string(cents / 100) + "." + (rest < 10 ? "0" : "") + std::to_string(rest);
}

ChatAmount subs_amount(std::string display, std::optional<std::string> tier, double value) {
    return {value, "subs", std::move(display), std::move(tier), std::nullopt};
}

ItemOutcome text_message(ChatEvent event, const json::Value& snippet) {
    std::string text;
    const json::Value& typed = member(object_member(snippet, "textMessageDetails"), "messageText");
    if (const std::string* written = typed.if_string()) {
        text = *written;
    } else if (auto shown = filled(snippet, "displayMessage")) {
        text = *shown;
    }
    if (text.empty()) {
        return youtube_items::Skip{};
    }
    set_event_text(event, std::move(text));
    return youtube_items::Publish{std::move(event)};
}

ItemOutcome jewels_gift(ChatEvent event, const json::Value& snippet) {
    const json::Value& gift = object_member(object_member(snippet, "giftEventDetails"), "giftMetadata");
    const std::optional<uint64_t> combo = json_count_field(gift, "comboCount");
    const uint64_t n = json_count_field(gift, "jewelsAmount").value_or(0) *
                       (combo && *combo >= 1 ? *combo : 1);
    event.amount = ChatAmount{static_cast<double>(n), "jewels", std::to_string(n) + " Jewels",
                              std::nullopt, std::nullopt};
    event.title = filled(gift, "giftName");
    event.art = filled(gift, "giftUrl");
    event.meta = json::Value(json::Object{{"combo", json::Value(combo.value_or(0))},
                                          {"alt", member(gift, "altText")}});
    return youtube_items::Upsert{std::move(event)};
}

}  // namespace

void set_event_text(ChatEvent& event, std::string text) {
    event.parts.clear();
    if (!text.empty()) {
        event.parts.push_back(chat_parts::Text{text});
    }
    event.text = std::move(text);
}

std::optional<ChatAmount> support_amount(const json::Value& details) {
    const std::optional<uint64_t> micros = json_count_field(details, "amountMicros");
    const std::optional<std::string> currency = filled(details, "currency");
    if (!details.is_object() || !micros || !currency) {
        return std::nullopt;
    }
    ChatAmount amount;
    amount.value = static_cast<double>(*micros) / 1'000'000.0;
    amount.unit = *currency;
    amount.display = filled(details, "amountDisplayString").value_or(two_decimals(*micros) + " " + *currency);
    if (auto tier = json_count_field(details, "tier")) {
        amount.tier = std::to_string(*tier);
    }
    return amount;
}

ItemOutcome youtube_item_to_event(const std::string& channel, const json::Value& item) {
    const json::Value& snippet = member(item, "snippet");
    const std::string* type = member(snippet, "type").if_string();
    if (!snippet.is_object() || type == nullptr) {
        return youtube_items::Skip{};
    }
    auto event = [&](ChatEventKind kind) { return base_youtube_event(channel, snippet, item, kind); };
    if (*type == "textMessageEvent") {
        return text_message(event(ChatEventKind::message), snippet);
    }
    if (*type == "superChatEvent" || *type == "superStickerEvent") {
        const bool sticker = *type == "superStickerEvent";
        const json::Value& details = member(snippet, sticker ? "superStickerDetails" : "superChatDetails");
        ChatEvent support = event(ChatEventKind::support);
        support.amount = support_amount(details);
        support.flags.highlighted = true;
        if (sticker) {
            const json::Value& metadata = member(details, "superStickerMetadata");
            support.title = filled(metadata, "altText").value_or("Super Sticker");
            support.meta = json::Value(json::Object{{"super_sticker", member(metadata, "stickerId")}});
        } else {
            support.title = "Super Chat";
            set_event_text(support, text_at_or_empty(object_member(snippet, "superChatDetails"), "userComment"));
        }
        return youtube_items::Publish{std::move(support)};
    }
    if (*type == "giftEvent") {
        return jewels_gift(event(ChatEventKind::support), snippet);
    }
    if (*type == "newSponsorEvent") {
        const json::Value& details = object_member(snippet, "newSponsorDetails");
        const std::optional<std::string> level = filled(details, "memberLevelName");
        ChatEvent sub = event(ChatEventKind::sub);
        sub.amount = subs_amount(level.value_or("New member"), level, 1);
        sub.title = level;
        sub.meta = json::Value(json::Object{{"upgrade", flag(details, "isUpgrade")}});
        return youtube_items::Publish{std::move(sub)};
    }
    if (*type == "memberMilestoneChatEvent") {
        const json::Value& details = object_member(snippet, "memberMilestoneChatDetails");
        const std::optional<std::string> level = filled(details, "memberLevelName");
        const std::optional<uint64_t> months = json_count_field(details, "memberMonth");
        ChatEvent resub = event(ChatEventKind::resub);
        resub.amount = subs_amount(!months || *months == 1 ? "1 month"
                                                            : std::to_string(*months) + " months",
                                   level, 1);
        if (months) {
            resub.amount->months = static_cast<uint32_t>(std::min<uint64_t>(*months, UINT32_MAX));
        }
        resub.title = level;
        set_event_text(resub, text_at_or_empty(details, "userComment"));
        return youtube_items::Publish{std::move(resub)};
    }
    if (*type == "membershipGiftingEvent") {
        const json::Value& details = object_member(snippet, "membershipGiftingDetails");
        const std::optional<uint64_t> count = json_count_field(details, "giftMembershipsCount");
        const uint64_t n = count && *count >= 1 ? *count : 1;
        const std::optional<std::string> level = filled(details, "giftMembershipsLevelName");
        ChatEvent gift = event(ChatEventKind::gift_sub);
        gift.amount = subs_amount(n == 1 ? "1 gift membership"
                                         : std::to_string(n) + " gift memberships",
                                  level, static_cast<double>(n));
        gift.title = level;
        return youtube_items::Publish{std::move(gift)};
    }
    if (*type == "sponsorOnlyModeStartedEvent" || *type == "sponsorOnlyModeEndedEvent") {
        ChatEvent notice = event(ChatEventKind::system);
        notice.author.reset();
        set_event_text(notice, filled(snippet, "displayMessage")
                                   .value_or(*type == "sponsorOnlyModeStartedEvent"
                                                 ? "Members-only chat is on"
                                                 : "Members-only chat is off"));
        return youtube_items::Publish{std::move(notice)};
    }
    if (*type == "chatEndedEvent") {
        return youtube_items::Ended{};
    }
    if (*type == "tombstone") {
        if (auto id = filled(item, "id")) {
            return youtube_items::Delete{*id};
        }
        return youtube_items::Skip{};
    }
    if (*type == "userBannedEvent") {
        const json::Value& banned =
            member(object_member(snippet, "userBannedDetails"), "bannedUserDetails");
        if (auto id = filled(banned, "channelId")) {
            const std::string* by = member(object_member(item, "authorDetails"), "displayName").if_string();
            return youtube_items::Ban{*id, by ? std::optional<std::string>(*by) : std::nullopt};
        }
    }
    return youtube_items::Skip{};
}

void apply_item_outcome(ChatBus& bus, const std::string& channel, const ItemOutcome& outcome) {
    if (const auto* publish = std::get_if<youtube_items::Publish>(&outcome)) {
        bus.publish_chat_event(publish->event);
    } else if (const auto* upsert = std::get_if<youtube_items::Upsert>(&outcome)) {
        bus.publish_or_replace_chat_event(upsert->event);
    } else if (const auto* remove = std::get_if<youtube_items::Delete>(&outcome)) {
        bus.mark_message_deleted(ChatPlatform::youtube, remove->message_id, "a moderator");
    } else if (const auto* ban = std::get_if<youtube_items::Ban>(&outcome)) {
        bus.mark_user_messages_removed(ChatPlatform::youtube, channel, ban->channel_id, ban->by);
    }
}

}  // namespace tandra::chat
