#include "chat/raid_control/raid_texts.h"

#include <chrono>
#include <cstdio>
#include <utility>

#include "answers/live_records/raid_target_reader.h"
#include "base/unicode.h"
#include "chat/platform_keys.h"

namespace tandra::chat {

ChatPlatform platform_from_key(std::string_view key) {
    static constexpr std::pair<std::string_view, ChatPlatform> keys[] = {
        {"twitch", ChatPlatform::twitch},   {"kick", ChatPlatform::kick},
        {"youtube", ChatPlatform::youtube}, {"owncast", ChatPlatform::owncast},
        {"rumble", ChatPlatform::rumble}};
    for (const auto& [name, platform] : keys) {
        if (name == key) {
            return platform;
        }
    }
    return ChatPlatform::orbisk;
}

std::string_view platform_display_name(std::string_view key) {
    return chat_platform_display_name(platform_from_key(key));
}

RaidError raid_error(RaidErrorKind kind, std::string message) {
    return RaidError{kind, std::move(message)};
}

json::Value raid_error_json(const RaidError& error) {
    return json::Object{{"error", json::Value(error.message)},
                        {"kind", json::Value(raid_error_key(error.kind))}};
}

json::Value error_json(std::string_view text) {
    return json::Object{{"error", json::Value(text)}};
}

std::optional<std::string> read_text_member(const json::Value& object, std::string_view name) {
    const json::Value* member = object.find(name);
    const std::string* text = member != nullptr ? member->if_string() : nullptr;
    if (text == nullptr || trim_white_space(*text).empty()) {
        return std::nullopt;
    }
    return *text;
}

std::optional<uint64_t> read_count_member(const json::Value& object, std::string_view name) {
    const json::Value* member = object.find(name);
    if (member == nullptr) {
        return std::nullopt;
    }
    if (const auto* count = std::get_if<uint64_t>(&member->data)) {
        return *count;
    }
    return std::nullopt;
}

namespace {

std::string without_leading_at_signs(std::string_view text) {
    while (text.starts_with('@')) {
        text.remove_prefix(1);
    }
    return std::string(text);
}

std::optional<std::string> trimmed_text_member(const json::Value& object, std::string_view name) {
    std::optional<std::string> text = read_text_member(object, name);
    if (!text) {
        return std::nullopt;
    }
    return std::string(trim_white_space(*text));
}

}  // namespace

std::optional<RaidTarget> read_raid_target(const json::Value& value) {
    RaidTarget target;
    if (const std::string* text = value.if_string()) {
        target.login = without_leading_at_signs(trim_white_space(*text));
        if (target.login.empty()) {
            return std::nullopt;
        }
        target.display_name = target.login;
        return target;
    }
    if (!value.is_object()) {
        return std::nullopt;
    }
    std::optional<std::string> login = read_text_member(value, "login");
    if (!login) {
        return std::nullopt;
    }
    target.login = without_leading_at_signs(*login);
    if (trim_white_space(target.login).empty()) {
        return std::nullopt;
    }
    target.display_name = read_text_member(value, "display_name").value_or(target.login);
    target.id = read_text_member(value, "id").value_or("");
    target.avatar = read_text_member(value, "avatar").value_or("");
    target.category = read_text_member(value, "category").value_or("");
    target.title = read_text_member(value, "title").value_or("");
    target.viewers = read_count_member(value, "viewers").value_or(0);
    if (const json::Value* linked = value.find("linked"); linked && linked->is_array()) {
        for (const json::Value& entry : *linked->if_array()) {
            if (std::optional<LinkedAccount> account = read_client_linked_identity(entry)) {
                target.linked.push_back(std::move(*account));
            }
        }
    }
    return target;
}

void read_raid_card_messages(const json::Value& object, PlatformRaid& raid) {
    std::optional<std::string> subscriber = trimmed_text_member(object, "subscriberMessage");
    std::optional<std::string> everyone = trimmed_text_member(object, "nonSubscriberMessage");
    raid.message.reset();
    raid.message_everyone.reset();
    if (subscriber) {
        raid.message = subscriber;
        if (everyone && *everyone != *subscriber) {
            raid.message_everyone = everyone;
        }
    } else if (everyone) {
        raid.message = everyone;
    }
}

PlatformRaid already_raided_record(const RaidTarget& target, std::string_view text) {
    PlatformRaid raid;
    raid.platform = ChatPlatform::orbisk;
    raid.target = target;
    raid.phase = RaidPhase::sent;
    raid.already = true;
    if (!trim_white_space(text).empty()) {
        raid.note = std::string(text);
    } else {
        const std::string& name =
            trim_white_space(target.display_name).empty() ? target.login : target.display_name;
        raid.note = "You already raided " + name + ". Your viewers are on their way.";
    }
    return raid;
}

RaidResult<PlatformRaid> read_orbisk_raid_answer(const ServiceStartAnswer& answer,
                                                 const RaidTarget& target,
                                                 const std::optional<std::string>& message,
                                                 bool countdown_given, uint32_t countdown,
                                                 int64_t now_ms) {
    switch (answer.kind) {
    case ServiceStartAnswer::Kind::not_available:
        return std::unexpected(raid_error(RaidErrorKind::needs_update, std::string(raid_needs_update_text)));
    case ServiceStartAnswer::Kind::error:
        if (answer.code == "RAID_ALREADY_SENT") {
            std::fprintf(stderr,
                         "tandra: raid: Orbisk says %s was already raided (%s); treated as sent, "
                         "no retry\n",
                         target.login.c_str(), answer.message.c_str());
            return already_raided_record(target, answer.message);
        }
        return std::unexpected(raid_error(RaidErrorKind::refused, answer.message));
    case ServiceStartAnswer::Kind::body:
        break;
    }
    static const json::Value null_value;
    const json::Value* found = answer.body.is_object() ? answer.body.find("session") : nullptr;
    const json::Value& session = found != nullptr ? *found : null_value;
    uint64_t seconds = 90;
    if (std::optional<uint64_t> given = read_count_member(session, "countdownSeconds")) {
        seconds = *given & 0xffffffffu;
    } else if (countdown_given) {
        seconds = countdown;
    }
    PlatformRaid raid;
    raid.platform = ChatPlatform::orbisk;
    raid.target = target;
    if (std::optional<std::string> login = read_text_member(session, "targetUsername")) {
        raid.target.login = *login;
    }
    if (std::optional<std::string> name = read_text_member(session, "targetDisplayName")) {
        raid.target.display_name = *name;
    }
    raid.ends_at_ms = now_ms + static_cast<int64_t>(seconds) * 1000;
    if (const json::Value* ends = session.find("countdownEndsAt")) {
        if (const auto* positive = std::get_if<uint64_t>(&ends->data)) {
            raid.ends_at_ms = static_cast<int64_t>(*positive);
        } else if (const auto* negative = std::get_if<int64_t>(&ends->data)) {
            raid.ends_at_ms = *negative;
        }
    }
    read_raid_card_messages(session, raid);
    if (!raid.message && message && !trim_white_space(*message).empty()) {
        raid.message = std::string(trim_white_space(*message));
    }
    return raid;
}

RaidResult<PlatformRaid> send_now_keeping_card(RaidProvider& provider, const PlatformRaid& raid) {
    PlatformRaid answer = TRY(provider.send_now(raid));
    if (answer.target.login.empty()) {
        answer.target = raid.target;
    }
    if (!answer.message) {
        answer.message = raid.message;
        answer.message_everyone = raid.message_everyone;
    }
    return answer;
}

json::Value recent_raid_json(const RecentRaid& raid, std::string_view source, int64_t now_ms) {
    json::Object out;
    const std::string_view key = chat_platform_key(raid.platform);
    out["platform"] = json::Value(key);
    out["platform_name"] = json::Value(chat_platform_display_name(raid.platform));
    out["login"] = json::Value(raid.target.login);
    out["display_name"] = json::Value(trim_white_space(raid.target.display_name).empty()
                                          ? raid.target.login
                                          : raid.target.display_name);
    if (raid.at_ms) {
        out["at_ms"] = json::Value(*raid.at_ms);
        const int64_t since = now_ms - *raid.at_ms;
        out["seconds_ago"] = json::Value(since > 0 ? since / 1000 : int64_t{0});
    } else {
        out["at_ms"] = json::Value(nullptr);
        out["seconds_ago"] = json::Value(nullptr);
    }
    out["source"] = json::Value(source);
    return out;
}

json::Value raid_target_json(const RaidTarget& target) { return raid_target_to_json(target); }

}  // namespace tandra::chat
