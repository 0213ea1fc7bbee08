#include "chat/twitch/eventsub_dispatch.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

#include "base/ascii.h"
#include "base/unicode.h"
#include "chat/message_effects.h"
#include "chat/readers/chat_readers.h"
#include "chat/text/chat_time.h"
#include "chat/twitch/twitch_live_cards.h"
#include "chat/web/web_utilities.h"

namespace tandra::chat {

namespace actions = twitch_bus_actions;
using Actions = std::vector<TwitchBusAction>;

std::optional<std::string> nonempty_text_field(const json::Value& object, std::string_view key) {
    return json_string_member(object, key);
}

ChatEvent twitch_system_event(const std::string& channel, std::optional<std::string> native_id,
                              std::string text) {
    ChatEvent event;
    event.platform = ChatPlatform::twitch;
    event.channel = channel;
    event.native_id = std::move(native_id);
    event.kind = ChatEventKind::system;
    event.ts = now_unix_ms();
    event.parts.push_back(chat_parts::Text{text});
    event.text = std::move(text);
    return event;
}

chat_parts::Emote twitch_emote_part(std::string code, std::string_view id, bool animated) {
    const auto at_scale = [&](std::string_view scale) {
        return std::string(twitch_emote_host) + "/emoticons/v2/" + std::string(id) +
               "/default/dark/" + std::string(scale);
    };
    chat_parts::Emote emote;
    emote.code = std::move(code);
    emote.url = at_scale("2.0");
    emote.scales = {at_scale("1.0"), at_scale("2.0"), at_scale("3.0")};
    emote.source = "Twitch";
    emote.animated = animated;
    return emote;
}

std::string text_field_or_empty(const json::Value& object, std::string_view key) {
    return nonempty_text_field(object, key).value_or("");
}

namespace {

// A text piece joins the text part before it; an empty one starting a new part is dropped.
void add_text(std::vector<ChatPart>& parts, std::string_view piece) {
    if (!parts.empty()) {
        if (auto* text = std::get_if<chat_parts::Text>(&parts.back())) {
            text->text += piece;
            return;
        }
    }
    if (!piece.empty()) {
        parts.push_back(chat_parts::Text{std::string(piece)});
    }
}

bool lists_text(const json::Value* list, std::string_view wanted) {
    if (list == nullptr || list->if_array() == nullptr) {
        return false;
    }
    return std::ranges::any_of(*list->if_array(), [&](const json::Value& item) {
        return item.if_string() != nullptr && *item.if_string() == wanted;
    });
}

const json::Value& member_or_null(const json::Value& object, std::string_view key) {
    static const json::Value null;
    const json::Value* member = object.find(key);
    return member != nullptr ? *member : null;
}

std::string counted(uint64_t n, std::string_view one, std::string_view many) {
    return n == 1 ? "1 " + std::string(one) : std::to_string(n) + " " + std::string(many);
}

int64_t time_of(const json::Value& event, std::string_view key, const TwitchEventContext& context) {
    if (auto text = nonempty_text_field(event, key)) {
        if (auto ms = parse_chat_time(*text)) {
            return *ms;
        }
    }
    return parse_chat_time(context.timestamp).value_or(now_unix_ms());
}

ChatAuthor plain_author(const json::Value& event, std::string_view prefix, std::string display) {
    ChatAuthor author;
    author.id = text_field_or_empty(event, std::string(prefix) + "_user_id");
    author.login = text_field_or_empty(event, std::string(prefix) + "_user_login");
    author.display = display.empty() ? author.login : std::move(display);
    return author;
}

ChatAmount amount(std::string unit, std::string display, double value,
                  std::optional<std::string> tier = std::nullopt,
                  std::optional<uint32_t> months = std::nullopt) {
    ChatAmount made;
    made.unit = std::move(unit);
    made.display = std::move(display);
    made.value = value;
    made.tier = std::move(tier);
    made.months = months;
    return made;
}

Actions publish(ChatEvent event) {
    return {actions::Publish{std::move(event)}};
}

Actions chat_message(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    if (flag_field(event, "is_source_only")) {
        return {};
    }
    const json::Value message = member_or_null(event, "message");
    std::vector<ChatPart> parts = fragments_to_parts(message);
    if (parts.empty()) {
        return {};
    }
    const json::Value* bits = json_at(event, "/cheer/bits");
    const uint64_t* bit_count = bits != nullptr ? std::get_if<uint64_t>(&bits->data) : nullptr;
    ChatEvent made = twitch_event_skeleton(
        context, bit_count != nullptr ? ChatEventKind::support : ChatEventKind::message, "chatter");
    made.native_id = nonempty_text_field(event, "message_id");
    made.parts = std::move(parts);
    made.text = text_field_or_empty(message, "text");
    if (bit_count != nullptr) {
        made.amount =
            amount("bits", counted(*bit_count, "bit", "bits"), static_cast<double>(*bit_count));
    }
    if (const json::Value* reply = event.find("reply"); reply != nullptr && reply->is_object()) {
        ChatReplyTo to;
        to.native_id = text_field_or_empty(*reply, "parent_message_id");
        to.author = nonempty_text_field(*reply, "parent_user_login")
                        .value_or(text_field_or_empty(*reply, "parent_user_name"));
        to.excerpt = text_field_or_empty(*reply, "parent_message_body");
        made.reply_to = std::move(to);
    }
    json::Object meta;
    const std::string type = text_field_or_empty(event, "message_type");
    made.flags.first_message = type == "user_intro";
    made.flags.highlighted = type == "channel_points_highlighted";
    if (!type.empty() && type != "text") {
        meta.emplace("message_type", type);
        if (type.starts_with("power_ups_")) {
            if (auto effect = effect_meta_value(type, std::nullopt)) {
                meta.emplace("effect", std::move(*effect));
            }
        }
    }
    for (const char* name : {"channel_points_custom_reward_id", "source_broadcaster_user_login",
                             "source_broadcaster_user_name", "source_message_id"}) {
        if (auto text = nonempty_text_field(event, name)) {
            meta.emplace(name, std::move(*text));
        }
    }
    const auto source_id = nonempty_text_field(event, "source_broadcaster_user_id");
    auto source_name = nonempty_text_field(event, "source_broadcaster_user_name");
    if (!source_name) {
        source_name = nonempty_text_field(event, "source_broadcaster_user_login");
    }
    if (source_id && source_name &&
        *source_id != text_field_or_empty(event, "broadcaster_user_id")) {
        meta.emplace("shared_from", json::Object{{"channel", json::Value(*source_name)}});
    }
    if (!meta.empty()) {
        made.meta = json::Value(std::move(meta));
    }
    return publish(std::move(made));
}

Actions chat_notification(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    if (flag_field(event, "is_source_only")) {
        return {};
    }
    const std::string notice = text_field_or_empty(event, "notice_type");
    if (notice == "sub" || notice == "resub" || notice == "sub_gift" ||
        notice == "community_sub_gift" || notice == "raid") {
        return {};
    }
    const json::Value message = member_or_null(event, "message");
    std::vector<ChatPart> parts = fragments_to_parts(message);
    const std::optional<std::string_view> prefix = flag_field(event, "chatter_is_anonymous")
                                                       ? std::nullopt
                                                       : std::optional<std::string_view>("chatter");
    if (notice == "announcement") {
        ChatEvent made = twitch_event_skeleton(context, ChatEventKind::announcement, prefix);
        made.parts = std::move(parts);
        made.text = text_field_or_empty(message, "text");
        const json::Value* colour = json_at(event, "/announcement/color");
        const std::string* name = colour != nullptr ? colour->if_string() : nullptr;
        made.accent = announcement_color_hex(name != nullptr ? *name : "PRIMARY");
        made.title = "Announcement";
        made.meta = json::Object{{"color", colour != nullptr ? *colour : json::Value()}};
        return publish(std::move(made));
    }
    std::string system = text_field_or_empty(event, "system_message");
    if (system.empty()) {
        system = notice;
        std::ranges::replace(system, '_', ' ');
    }
    ChatEvent made = twitch_event_skeleton(context, ChatEventKind::system, prefix);
    made.text = system;
    made.parts.push_back(chat_parts::Text{system});
    if (!parts.empty()) {
        made.parts.push_back(chat_parts::Text{" — "});
        std::ranges::move(parts, std::back_inserter(made.parts));
        made.text = system + " — " + text_field_or_empty(message, "text");
    }
    made.meta = json::Object{
        {"notice_type", json::Value(notice)},
        {"source_broadcaster_user_login", member_or_null(event, "source_broadcaster_user_login")}};
    return publish(std::move(made));
}

Actions subscription(const TwitchEventContext& context) {
    if (flag_field(context.payload, "is_gift")) {
        return {};
    }
    ChatEvent made = twitch_event_skeleton(context, ChatEventKind::sub, "user");
    const auto tier = twitch_tier_name(nonempty_text_field(context.payload, "tier"));
    made.amount = amount("subs", tier.value_or(std::string(twitch_one_month)), 1, tier, 1);
    return publish(std::move(made));
}

Actions gift(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    const bool anonymous = flag_field(event, "is_anonymous");
    ChatEvent made =
        twitch_event_skeleton(context, ChatEventKind::gift_sub,
                              anonymous ? std::nullopt : std::optional<std::string_view>("user"));
    if (anonymous) {
        made.author = anonymous_twitch_author();
    }
    uint64_t total = unsigned_field(event, "total").value_or(1);
    total = total == 0 ? 1 : total;
    made.amount =
        amount("subs", counted(total, "gift sub", "gift subs"), static_cast<double>(total),
               twitch_tier_name(nonempty_text_field(event, "tier")));
    made.meta = json::Object{{"cumulative_total", member_or_null(event, "cumulative_total")}};
    return publish(std::move(made));
}

Actions resubscription(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    ChatEvent made = twitch_event_skeleton(context, ChatEventKind::resub, "user");
    const auto months_read = unsigned_field(event, "cumulative_months");
    const std::optional<uint32_t> months =
        months_read ? std::optional<uint32_t>(static_cast<uint32_t>(*months_read)) : std::nullopt;
    made.amount = amount("subs", counted(months.value_or(1), "month", "months"), 1,
                         twitch_tier_name(nonempty_text_field(event, "tier")), months);
    if (const json::Value* message = event.find("message")) {
        if (auto text = nonempty_text_field(*message, "text")) {
            made.parts = emote_ranges_to_parts(*text, member_or_null(*message, "emotes"));
            made.text = std::move(*text);
        }
    }
    made.meta = json::Object{{"streak_months", member_or_null(event, "streak_months")},
                             {"duration_months", member_or_null(event, "duration_months")}};
    return publish(std::move(made));
}

Actions raid(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    const uint64_t viewers = unsigned_field(event, "viewers").value_or(0);
    const std::string viewers_text = counted(viewers, "viewer", "viewers");
    if (auto from = nonempty_text_field(event, "from_broadcaster_user_login");
        from && equal_ignoring_ascii_case(*from, context.channel)) {
        const std::string login = text_field_or_empty(event, "to_broadcaster_user_login");
        const std::string name =
            nonempty_text_field(event, "to_broadcaster_user_name").value_or(login);
        return {actions::RaidSignal{login, viewers},
                actions::Publish{twitch_system_event(context.channel, context.message_id,
                                                     "Raided " + name + " with " + viewers_text)}};
    }
    ChatEvent made = twitch_event_skeleton(context, ChatEventKind::raid);
    made.author = plain_author(event, "from_broadcaster",
                               text_field_or_empty(event, "from_broadcaster_user_name"));
    made.amount = amount("viewers", viewers_text, static_cast<double>(viewers));
    return publish(std::move(made));
}

Actions redemption(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    ChatEvent made = twitch_event_skeleton(context, ChatEventKind::redemption, "user");
    made.native_id = nonempty_text_field(event, "id");
    made.ts = time_of(event, "redeemed_at", context);
    const json::Value reward = member_or_null(event, "reward");
    made.title = nonempty_text_field(reward, "title");
    const uint64_t cost = unsigned_field(reward, "cost").value_or(0);
    made.amount = amount("points", std::to_string(cost) + " points", static_cast<double>(cost));
    if (auto input = nonempty_text_field(event, "user_input")) {
        made.parts.push_back(chat_parts::Text{*input});
        made.text = std::move(*input);
    }
    made.meta = json::Object{{"status", member_or_null(event, "status")},
                             {"rewardId", member_or_null(reward, "id")},
                             {"prompt", member_or_null(reward, "prompt")}};
    return {actions::Upsert{std::move(made)}};
}

Actions channel_update(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    ChatEvent made = twitch_system_event(
        context.channel, context.message_id,
        "Twitch: " + text_field_or_empty(event, "title") + " · " +
            nonempty_text_field(event, "category_name").value_or(std::string(twitch_no_category)));
    json::Object meta;
    for (const char* name : {"title", "category_id", "category_name", "language"}) {
        meta.emplace(name, member_or_null(event, name));
    }
    made.meta = json::Value(std::move(meta));
    return publish(std::move(made));
}

Actions ad_break(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    const uint64_t seconds = unsigned_field(event, "duration_seconds").value_or(0);
    const bool automatic = flag_field(event, "is_automatic");
    ChatEvent made = twitch_system_event(
        context.channel, context.message_id,
        "Twitch ad break: " + std::to_string(seconds) + " seconds (" +
            (automatic ? std::string("automatic")
                       : "started by " + twitch_event_user_name(event, "requester")) +
            ")");
    made.ts = twitch_event_time(event, context.timestamp);
    made.meta = json::Object{{"duration_seconds", json::Value(seconds)},
                             {"automatic", json::Value(automatic)}};
    return publish(std::move(made));
}

Actions shoutout_made(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    ChatEvent made = twitch_system_event(
        context.channel, context.message_id,
        "Shoutout to " + twitch_event_user_name(event, "to_broadcaster") + " (" +
            std::to_string(unsigned_field(event, "viewer_count").value_or(0)) + " watching)");
    made.ts = twitch_event_time(event, context.timestamp);
    return publish(std::move(made));
}

Actions shoutout_received(const TwitchEventContext& context) {
    const json::Value& event = context.payload;
    const std::string sender = twitch_event_user_name(event, "from_broadcaster");
    ChatEvent made = twitch_system_event(
        context.channel, context.message_id,
        sender + " shouted you out to " +
            std::to_string(unsigned_field(event, "viewer_count").value_or(0)) + " viewers");
    made.ts = twitch_event_time(event, context.timestamp);
    made.author = plain_author(event, "from_broadcaster", sender);
    return publish(std::move(made));
}

Actions stream_state(const TwitchEventContext& context, bool live) {
    return {actions::LiveState{live},
            actions::Publish{
                twitch_system_event(context.channel, context.message_id,
                                    live ? "You're live on Twitch" : "Your Twitch stream ended")}};
}

}  // namespace

std::vector<ChatPart> fragments_to_parts(const json::Value& message) {
    std::vector<ChatPart> parts;
    const json::Value* fragments = message.find("fragments");
    if (fragments != nullptr && fragments->if_array() != nullptr) {
        for (const json::Value& fragment : *fragments->if_array()) {
            std::string piece = text_field_or_empty(fragment, "text");
            const json::Value* type_value = fragment.find("type");
            const std::string* type = type_value != nullptr ? type_value->if_string() : nullptr;
            const auto at = [&](std::string_view pointer) -> std::optional<std::string> {
                const std::string* text = json_text_at(fragment, pointer);
                return text != nullptr && !text->empty() ? std::optional(*text) : std::nullopt;
            };
            if (type != nullptr && *type == "emote" && at("/emote/id")) {
                parts.push_back(
                    twitch_emote_part(std::move(piece), *at("/emote/id"),
                                      lists_text(json_at(fragment, "/emote/format"), "animated")));
            } else if (type != nullptr && *type == "mention" && at("/mention/user_login")) {
                parts.push_back(chat_parts::Mention{*at("/mention/user_login")});
            } else if (type != nullptr && *type == "gif" && at("/gif/url")) {
                chat_parts::Emote gif;
                gif.code = std::move(piece);
                gif.url = *at("/gif/url");
                gif.animated = true;
                parts.push_back(std::move(gif));
            } else {
                add_text(parts, piece);
            }
        }
    }
    if (parts.empty()) {
        if (auto text = nonempty_text_field(message, "text")) {
            parts.push_back(chat_parts::Text{std::move(*text)});
        }
    }
    return parts;
}

std::vector<ChatPart> emote_ranges_to_parts(std::string_view text, const json::Value& emotes) {
    std::vector<size_t> starts;  // byte offset of each character, then the end
    for (size_t pos = 0; pos < text.size();) {
        starts.push_back(pos);
        decode_utf8_at(text, pos);
    }
    const size_t length = starts.size();
    starts.push_back(text.size());
    struct Range {
        uint64_t begin, end;
        std::string id;
    };
    std::vector<Range> ranges;
    if (const json::Array* list = emotes.if_array()) {
        for (const json::Value& item : *list) {
            const auto begin = unsigned_field(item, "begin");
            const auto end = unsigned_field(item, "end");
            auto id = nonempty_text_field(item, "id");
            if (begin && end && id && *end >= *begin && *end < length) {
                ranges.push_back({*begin, *end, std::move(*id)});
            }
        }
    }
    std::ranges::stable_sort(ranges, {}, &Range::begin);
    std::vector<ChatPart> parts;
    const auto slice = [&](uint64_t from, uint64_t to) {  // characters [from, to)
        return std::string(text.substr(starts[from], starts[to] - starts[from]));
    };
    uint64_t cursor = 0;
    for (const Range& range : ranges) {
        if (range.begin < cursor) {
            continue;
        }
        if (range.begin > cursor) {
            parts.push_back(chat_parts::Text{slice(cursor, range.begin)});
        }
        parts.push_back(twitch_emote_part(slice(range.begin, range.end + 1), range.id, false));
        cursor = range.end + 1;
    }
    if (cursor < length) {
        parts.push_back(chat_parts::Text{slice(cursor, length)});
    }
    return parts;
}

std::string announcement_color_hex(std::string_view name) {
    if (equal_ignoring_ascii_case(name, "ORANGE"))
        return "#FFB31A";
    if (equal_ignoring_ascii_case(name, "GREEN"))
        return "#00DB84";
    if (equal_ignoring_ascii_case(name, "BLUE"))
        return "#00D6D6";
    return "#9146FF";
}

std::vector<TwitchBusAction> dispatch_eventsub_notification(
    const std::string& channel, std::string_view type, const std::string& message_id,
    const std::string& timestamp, const json::Value& event, const TwitchBadgeMap& badges) {
    TwitchEventContext context;
    context.channel = channel;
    context.message_id = message_id;
    context.payload = event;
    context.timestamp = timestamp;
    context.broadcaster_id = nonempty_text_field(event, "broadcaster_user_id")
                                 .value_or(text_field_or_empty(event, "to_broadcaster_user_id"));
    context.badges = &badges;

    if (type == "channel.chat.message")
        return chat_message(context);
    if (type == "channel.chat.notification")
        return chat_notification(context);
    if (type == "channel.chat.message_delete") {
        if (auto id = nonempty_text_field(event, "message_id")) {
            return {actions::DeleteMessage{std::move(*id)}};
        }
        return {};
    }
    if (type == "channel.chat.clear")
        return {actions::ClearChat{}};
    if (type == "channel.chat.clear_user_messages") {
        if (auto id = nonempty_text_field(event, "target_user_id")) {
            return {actions::RemoveUserMessages{std::nullopt, std::move(*id)}};
        }
        return {};
    }
    if (type == "channel.ban") {
        if (auto id = nonempty_text_field(event, "user_id")) {
            return {actions::RemoveUserMessages{nonempty_text_field(event, "moderator_user_login"),
                                                std::move(*id)}};
        }
        return {};
    }
    if (type == "channel.follow") {
        ChatEvent made = twitch_event_skeleton(context, ChatEventKind::follow, "user");
        made.ts = time_of(event, "followed_at", context);
        return publish(std::move(made));
    }
    if (type == "channel.subscribe")
        return subscription(context);
    if (type == "channel.subscription.gift")
        return gift(context);
    if (type == "channel.subscription.message")
        return resubscription(context);
    if (type == "channel.cheer")
        return {};
    if (type == "channel.raid")
        return raid(context);
    if (type == "channel.channel_points_custom_reward_redemption.add")
        return redemption(context);
    if (type == "stream.online")
        return stream_state(context, true);
    if (type == "stream.offline")
        return stream_state(context, false);
    if (type == "channel.update")
        return channel_update(context);
    if (type == "channel.ad_break.begin")
        return ad_break(context);
    if (type == "channel.shoutout.create")
        return shoutout_made(context);
    if (type == "channel.shoutout.receive")
        return shoutout_received(context);
    if (is_twitch_card_type(type)) {
        if (auto card = twitch_live_card(context, type)) {
            return {actions::Upsert{std::move(*card)}};
        }
        return {};
    }
    return publish(twitch_system_event(channel, message_id, "Twitch: " + std::string(type)));
}

}  // namespace tandra::chat
