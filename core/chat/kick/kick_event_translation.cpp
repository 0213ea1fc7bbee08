#include "chat/kick/kick_event_translation.h"

#include <cmath>
#include <limits>

#include "chat/chat_bus.h"
#include "chat/readers/chat_readers.h"
#include "chat/readers/kick_message_text.h"
#include "chat/text/chat_time.h"
#include "chat/workers/json_members.h"
#include "json/number_value.h"

namespace tandra::chat {

namespace o = kick_outcomes;

namespace {

struct KickEventContext {
    const std::string& channel;
    const std::string& event_id;
    const std::optional<std::string>& envelope_time;
    const json::Value& payload;
    std::string broadcaster_id;
};

int64_t kick_time(const json::Value* text, const KickEventContext& context) {
    if (text != nullptr && text->if_string() != nullptr) {
        if (auto ms = parse_chat_time(*text->if_string())) {
            return *ms;
        }
    }
    if (context.envelope_time) {
        if (auto ms = parse_chat_time(*context.envelope_time)) {
            return *ms;
        }
    }
    return now_unix_ms();
}

std::optional<ChatAuthor> kick_author(const json::Value* user, const std::string& broadcaster_id) {
    if (user == nullptr || !user->is_object()) {
        return std::nullopt;
    }
    ChatAuthor author;
    const json::Value* anonymous = user->find("is_anonymous");
    if (anonymous != nullptr && anonymous->if_bool() != nullptr && *anonymous->if_bool()) {
        author.display = "Anonymous";
        return author;
    }
    author.id = json_id_text(user->find("user_id"));
    author.login = json_string_member(*user, "username").value_or("");
    author.display = author.login;
    if (const json::Value* identity = user->find("identity"); identity && identity->is_object()) {
        for (const json::Value& item : array_at(*identity, "badges")) {
            if (auto badge = read_kick_badge(item, broadcaster_id, kick_badge_art())) {
                author.badges.push_back(std::move(*badge));
            }
        }
        author.color = json_string_member(*identity, "username_color");
    }
    author.avatar = json_string_member(*user, "profile_picture");
    author.roles.broadcaster = !author.id.empty() && author.id == broadcaster_id;
    for (const ChatBadge& badge : author.badges) {
        author.roles.broadcaster |= badge.id == "broadcaster";
        author.roles.moderator |= badge.id == "moderator";
        author.roles.vip |= badge.id == "vip";
        author.roles.subscriber |= badge.id == "subscriber" || badge.id == "founder";
        author.roles.staff |= badge.id == "staff";
    }
    return author;
}

ChatEvent make_kick_event(const KickEventContext& context, ChatEventKind kind,
                          std::string_view user_key) {
    ChatEvent event;
    event.platform = ChatPlatform::kick;
    event.channel = context.channel;
    event.kind = kind;
    if (!context.event_id.empty()) {
        event.native_id = context.event_id;
    }
    event.ts = kick_time(context.payload.find("created_at"), context);
    event.author = kick_author(context.payload.find(user_key), context.broadcaster_id);
    return event;
}

// A JSON number as a count: fractions cut, negatives 0, saturated at the top.
uint64_t whole_count(double value) {
    if (std::isnan(value) || value <= 0) {
        return 0;
    }
    if (value >= 18446744073709551616.0) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(value);
}

const json::Value& member_or_null(const json::Value* object, std::string_view key) {
    static const json::Value null;
    const json::Value* member = object != nullptr ? object->find(key) : nullptr;
    return member != nullptr ? *member : null;
}

ChatAmount amount_of(std::string unit, std::string display, double value,
                     std::optional<std::string> tier = std::nullopt,
                     std::optional<uint32_t> months = std::nullopt) {
    ChatAmount amount;
    amount.unit = std::move(unit);
    amount.display = std::move(display);
    amount.value = value;
    amount.tier = std::move(tier);
    amount.months = months;
    return amount;
}

KickEventOutcome chat_message(const KickEventContext& context) {
    const json::Value& payload = context.payload;
    ChatEvent event = make_kick_event(context, ChatEventKind::message, "sender");
    event.native_id = json_string_member(payload, "message_id");
    KickMessageText read = read_kick_message_text(text_at_or_empty(payload, "content"));
    if (read.parts.empty()) {
        return o::Nothing{};
    }
    event.parts = std::move(read.parts);
    event.text = std::move(read.plain);
    if (const json::Value* reply = payload.find("replies_to"); reply && reply->is_object()) {
        ChatReplyTo to;
        to.native_id = json_string_member(*reply, "message_id").value_or("");
        to.author = read_kick_username(reply->find("sender")).value_or("");
        to.excerpt = read_kick_message_text(text_at_or_empty(*reply, "content")).plain;
        event.reply_to = std::move(to);
    }
    return o::Publish{std::move(event)};
}

KickEventOutcome subscription(const KickEventContext& context, bool renewal) {
    ChatEvent event =
        make_kick_event(context, renewal ? ChatEventKind::resub : ChatEventKind::sub, "subscriber");
    const json::Value* duration = context.payload.find("duration");
    const auto* months = duration != nullptr ? std::get_if<uint64_t>(&duration->data) : nullptr;
    if (months == nullptr) {
        event.amount = amount_of("subs", "1 month", 1);
    } else {
        const auto low = static_cast<uint32_t>(*months);
        event.amount = amount_of(
            "subs", *months == 1 ? std::string("1 month") : std::to_string(low) + " months", 1,
            std::nullopt, low);
    }
    return o::Publish{std::move(event)};
}

KickEventOutcome gifts(const KickEventContext& context) {
    ChatEvent event = make_kick_event(context, ChatEventKind::gift_sub, "gifter");
    json::Array names;
    for (const json::Value& giftee : array_at(context.payload, "giftees")) {
        if (auto name = json_string_member(giftee, "username")) {
            names.emplace_back(std::move(*name));
        }
    }
    const size_t n = names.size() >= 2 ? names.size() : 1;
    event.amount =
        amount_of("subs", n == 1 ? std::string("1 gift sub") : std::to_string(n) + " gift subs",
                  static_cast<double>(n));
    event.meta = json::Object{{"giftees", json::Value(std::move(names))}};
    return o::Publish{std::move(event)};
}

KickEventOutcome kicks(const KickEventContext& context) {
    ChatEvent event = make_kick_event(context, ChatEventKind::support, "sender");
    const json::Value* gift = context.payload.find("gift");
    if (gift != nullptr && !gift->is_object()) {
        gift = nullptr;
    }
    const double amount = gift != nullptr ? json::number_value(gift->find("amount")).value_or(0) : 0;
    event.amount = amount_of("kicks", std::to_string(whole_count(amount)) + " KICKs", amount,
                             gift != nullptr ? json_string_member(*gift, "tier") : std::nullopt);
    if (gift != nullptr) {
        event.title = json_string_member(*gift, "name");
        if (auto message = json_string_member(*gift, "message")) {
            event.parts.push_back(chat_parts::Text{*message});
            event.text = std::move(*message);
        }
    }
    event.meta = json::Object{{"gift_type", member_or_null(gift, "type")},
                              {"pinned_time_seconds", member_or_null(gift, "pinned_time_seconds")}};
    return o::Publish{std::move(event)};
}

KickEventOutcome redemption(const KickEventContext& context) {
    const json::Value& payload = context.payload;
    ChatEvent event = make_kick_event(context, ChatEventKind::redemption, "redeemer");
    event.native_id = json_string_member(payload, "id");
    event.ts = kick_time(payload.find("redeemed_at"), context);
    const json::Value* reward = payload.find("reward");
    if (reward != nullptr && !reward->is_object()) {
        reward = nullptr;
    }
    event.title = reward != nullptr ? json_string_member(*reward, "title") : std::nullopt;
    const double cost = reward != nullptr ? json::number_value(reward->find("cost")).value_or(0) : 0;
    event.amount = amount_of("points", std::to_string(whole_count(cost)) + " points", cost);
    if (auto input = json_string_member(payload, "user_input")) {
        event.parts.push_back(chat_parts::Text{*input});
        event.text = std::move(*input);
    }
    event.meta = json::Object{{"rewardId", member_or_null(reward, "id")},
                              {"status", member_or_null(&payload, "status")}};
    return o::Upsert{std::move(event)};
}

}  // namespace

std::optional<std::string> read_kick_username(const json::Value* value) {
    return value != nullptr ? json_string_member(*value, "username") : std::nullopt;
}

KickEventOutcome translate_kick_event(const std::string& channel, std::string_view type,
                                      const std::string& event_id,
                                      const std::optional<std::string>& envelope_time,
                                      const json::Value& payload) {
    const KickEventContext context{channel, event_id, envelope_time, payload,
                                   json_id_text(at_json_pointer(payload, "/broadcaster/user_id"))};
    if (type == "chat.message.sent")
        return chat_message(context);
    if (type == "channel.followed") {
        return o::Publish{make_kick_event(context, ChatEventKind::follow, "follower")};
    }
    if (type == "channel.subscription.new")
        return subscription(context, false);
    if (type == "channel.subscription.renewal")
        return subscription(context, true);
    if (type == "channel.subscription.gifts")
        return gifts(context);
    if (type == "kicks.gifted")
        return kicks(context);
    if (type == "channel.reward.redemption.updated")
        return redemption(context);
    if (type == "moderation.banned") {
        std::string user = json_id_text(at_json_pointer(payload, "/banned_user/user_id"));
        if (user.empty()) {
            return o::Nothing{};
        }
        return o::RemoveUserMessages{std::move(user),
                                     read_kick_username(payload.find("moderator"))};
    }
    if (type == "livestream.status.updated") {
        const json::Value* live = payload.find("is_live");
        if (live == nullptr || live->if_bool() == nullptr) {
            return o::Nothing{};
        }
        return o::LiveStatus{*live->if_bool()};
    }
    if (type == "livestream.metadata.updated") {
        const json::Value* metadata = payload.find("metadata");
        auto title = metadata != nullptr ? json_string_member(*metadata, "title") : std::nullopt;
        if (!title) {
            return o::Nothing{};
        }
        const json::Value* category = metadata->find("category");
        return o::StreamMetadata{
            std::move(*title), category != nullptr ? read_kick_category(*category) : std::nullopt};
    }
    return o::Nothing{};
}

void apply_kick_event_outcome(ChatBus& bus, const std::string& channel, KickEventOutcome outcome) {
    if (auto* publish = std::get_if<o::Publish>(&outcome)) {
        bus.publish_chat_event(std::move(publish->event));
    } else if (auto* upsert = std::get_if<o::Upsert>(&outcome)) {
        bus.publish_or_replace_chat_event(std::move(upsert->event));
    } else if (auto* removed = std::get_if<o::RemoveUserMessages>(&outcome)) {
        bus.mark_user_messages_removed(ChatPlatform::kick, channel, removed->user_id,
                                       removed->moderator);
    } else if (auto* live = std::get_if<o::LiveStatus>(&outcome)) {
        if (!live->is_live) {
            bus.set_viewer_count(ChatPlatform::kick, std::nullopt);
        }
    }
}

}  // namespace tandra::chat
