#include "chat/orbisk/orbisk_stream_events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "base/siphash13.h"
#include "base/unicode.h"
#include "chat/orbisk/orbisk_author_badges.h"
#include "chat/text/chat_time.h"
#include "chat/workers/json_members.h"
#include "json/write.h"

namespace tandra::chat {

namespace {

using MaybeText = std::optional<std::string>;

// A text member that is not only white space (kept as given).
MaybeText non_blank_member(const json::Value& value, std::string_view name) {
    MaybeText text = json_text_member(value, name);
    return text && !trim_white_space(*text).empty() ? text : std::nullopt;
}

MaybeText first_non_blank(const json::Value& value, std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (MaybeText text = non_blank_member(value, name)) {
            return text;
        }
    }
    return std::nullopt;
}

std::optional<double> first_number(const json::Value& value,
                                   std::initializer_list<std::string_view> names) {
    for (std::string_view name : names) {
        if (auto number = number_member(value, name)) {
            return number;
        }
    }
    return std::nullopt;
}

ChatAuthor raid_author(const json::Value& payload) {
    static const json::Value nothing;
    const json::Value* raider = payload.find("raider");
    const json::Value& object = raider != nullptr && raider->is_object() ? *raider : nothing;
    const MaybeText raider_name = non_blank_member(payload, "raider");
    ChatAuthor author;
    author.login = first_non_blank(payload, {"fromUsername", "raiderUsername", "username"})
                       .or_else([&] { return first_non_blank(object, {"username", "login"}); })
                       .value_or("");
    author.display =
        first_non_blank(payload, {"fromDisplayName", "raiderDisplayName", "displayName"})
            .or_else([&] { return first_non_blank(object, {"displayName", "display_name"}); })
            .or_else([&] { return raider_name; })
            .value_or(author.login.empty() ? "Someone" : author.login);
    author.id = first_non_blank(payload, {"fromUserId", "raiderId", "userId"})
                    .or_else([&] { return first_non_blank(object, {"id", "userId"}); })
                    .value_or("");
    author.avatar = first_non_blank(payload, {"fromAvatarUrl", "raiderAvatarUrl", "avatarUrl"})
                        .or_else([&] { return non_blank_member(object, "avatarUrl"); });
    return author;
}

ChatAmount amount_of(double value, std::string unit, std::string display) {
    ChatAmount amount;
    amount.value = value;
    amount.unit = std::move(unit);
    amount.display = std::move(display);
    return amount;
}

void read_subscription(ChatEvent& event, const json::Value& payload) {
    event.kind = ChatEventKind::sub;
    std::optional<uint32_t> months;
    if (auto count = first_number(payload, {"months", "cumulativeMonths"})) {
        const double clamped = std::isnan(*count) ? 0 : std::clamp(*count, 0.0, 4294967295.0);
        months = static_cast<uint32_t>(clamped);
        if (*months >= 2) {
            event.kind = ChatEventKind::resub;
        }
    }
    std::string tier = json_text_member(payload, "tier").value_or("");
    if (tier.empty()) {
        const json::Value* number = payload.find("tier");
        const auto* whole = number != nullptr ? std::get_if<uint64_t>(&number->data) : nullptr;
        tier = whole != nullptr ? std::to_string(*whole) : "1";
    }
    std::string_view short_tier = tier;
    while (short_tier.starts_with("tier")) {
        short_tier.remove_prefix(4);
    }
    ChatAmount amount = amount_of(1.0, "subs", "Tier " + std::string(short_tier));
    amount.tier = tier;
    amount.months = months;
    event.amount = std::move(amount);
    event.text = json_text_member(payload, "message").value_or("");
}

void read_gift(ChatEvent& event, const json::Value& payload) {
    event.kind = ChatEventKind::gift_sub;
    const double count = first_number(payload, {"quantity", "amount", "count"}).value_or(1.0);
    ChatAmount amount =
        amount_of(count, "subs", count == 1.0 ? "1 gift sub" : count_text(count) + " gift subs");
    amount.tier = json_text_member(payload, "tier");
    event.amount = std::move(amount);
}

void read_redemption(ChatEvent& event, const json::Value& payload) {
    event.kind = ChatEventKind::redemption;
    event.native_id = json_text_member(payload, "redemptionId");
    event.title = json_text_member(payload, "rewardTitle");
    const double cost = number_member(payload, "rewardCost").value_or(0);
    event.amount = amount_of(cost, "points", count_text(cost) + " points");
    event.text = json_text_member(payload, "userInput").value_or("");
    json::Object meta;
    for (const char* name : {"cardDesign", "rewardId", "status", "builtInType", "counts"}) {
        const json::Value* member = payload.find(name);
        meta[name] = member != nullptr ? *member : json::Value();
    }
    event.meta = json::Value(std::move(meta));
    const json::Value* design = payload.find("cardDesign");
    if (design == nullptr || !design->is_object()) {
        return;
    }
    CardContext vars;
    vars.display_name = event.author ? event.author->display : std::string();
    vars.username = event.author ? event.author->login : std::string();
    vars.reward_title = event.title;
    if (const json::Value* times = at_json_pointer(payload, "/counts/lifetime")) {
        if (const auto* negative = std::get_if<int64_t>(&times->data)) {
            vars.times = *negative;
        } else if (const auto* whole = std::get_if<uint64_t>(&times->data);
                   whole != nullptr &&
                   *whole <= static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) {
            vars.times = static_cast<int64_t>(*whole);
        }
    }
    vars.built_in_type = json_text_member(payload, "builtInType");
    vars.message = json_text_member(payload, "userInput");
    set_meta_field(event, "cardText", card_text_lines(*design, vars));
}

}  // namespace

std::optional<double> number_member(const json::Value& payload, std::string_view name) {
    const json::Value* member = payload.find(name);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* u = std::get_if<uint64_t>(&member->data)) {
        return static_cast<double>(*u);
    }
    if (const auto* i = std::get_if<int64_t>(&member->data)) {
        return static_cast<double>(*i);
    }
    if (const auto* d = std::get_if<double>(&member->data)) {
        return *d;
    }
    return std::nullopt;
}

std::string count_text(double value) {
    if (std::isnan(value) || value <= 0) {
        return "0";
    }
    if (value >= 18446744073709551615.0) {
        return "18446744073709551615";
    }
    return std::to_string(static_cast<uint64_t>(value));
}

ChatAuthor author_from_payload(const json::Value& payload, std::string_view login_key,
                               std::string_view display_key) {
    ChatAuthor author;
    author.login = json_text_member(payload, login_key)
                       .or_else([&] { return json_text_member(payload, "username"); })
                       .value_or("");
    author.id = json_text_member(payload, "userId").value_or("");
    author.display = json_text_member(payload, display_key)
                         .or_else([&] { return json_text_member(payload, "displayName"); })
                         .value_or(author.login);
    author.avatar = json_text_member(payload, "avatarUrl");
    return author;
}

std::optional<ChatEvent> map_stream_event(std::string_view channel, std::string_view type,
                                          const json::Value& payload) {
    ChatEvent event = new_chat_event(ChatPlatform::orbisk, channel, ChatEventKind::message);
    if (type == "channel.raid") {
        event.kind = ChatEventKind::raid;
        event.author = raid_author(payload);
        const double viewers = first_number(payload, {"viewerCount", "viewers"}).value_or(0);
        event.amount = amount_of(viewers, "viewers", count_text(viewers) + " viewers");
    } else if (type == "channel.zarns") {
        event.kind = ChatEventKind::support;
        event.author = author_from_payload(payload, "username", "displayName");
        const double zarns = first_number(payload, {"amount", "zarns"}).value_or(0);
        event.amount = amount_of(zarns, "zarns", count_text(zarns) + " Zarns");
        event.text = json_text_member(payload, "message").value_or("");
    } else if (type == "channel.follow") {
        event.kind = ChatEventKind::follow;
        event.author = author_from_payload(payload, "username", "displayName");
    } else if (type == "channel.subscribe") {
        event.author = author_from_payload(payload, "username", "displayName");
        read_subscription(event, payload);
    } else if (type == "channel.subscription.gift") {
        event.author = author_from_payload(payload, "gifterUsername", "gifterDisplayName");
        read_gift(event, payload);
    } else if (type == "channel.channel_points_redemption") {
        event.author = author_from_payload(payload, "username", "displayName");
        read_redemption(event, payload);
    } else {
        return std::nullopt;
    }
    if (!event.text.empty()) {
        event.parts.push_back(chat_parts::Text{event.text});
    }
    for (const char* name : {"redeemedAt", "createdAt", "timestamp"}) {
        const json::Value* member = payload.find(name);
        if (auto ts = member != nullptr ? time_value_to_unix_ms(*member) : std::nullopt) {
            event.ts = *ts;
            break;
        }
    }
    return event;
}

json::Value card_text_lines(const json::Value& design, const CardContext& vars) {
    const auto line = [&](std::string_view name) {
        const json::Value* member = design.find(name);
        const json::Value* content = member != nullptr ? member->find("content") : nullptr;
        const std::string* text = content != nullptr ? content->if_string() : nullptr;
        return text != nullptr ? fill_card_variables(*text, vars) : std::string();
    };
    return json::Value(json::Object{{"line1", line("textLine1")}, {"line2", line("textLine2")}});
}

std::string event_fingerprint(std::string_view name, const json::Value& payload) {
    std::string bytes = json::to_compact_text(payload);
    bytes.push_back(static_cast<char>(0xff));
    const uint64_t hash = siphash13(
        std::span(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return std::string(name) + ":" + hex;
}

void set_meta_field(ChatEvent& event, std::string key, json::Value value) {
    if (!event.meta.is_object()) {
        event.meta = json::Value(json::Object{});
    }
    (*event.meta.if_object())[std::move(key)] = std::move(value);
}

}  // namespace tandra::chat
