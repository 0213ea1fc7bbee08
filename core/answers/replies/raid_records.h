#pragma once
// The records raid answers are made of: channels that can be raided, their matches on other
// platforms, the raid in progress and what each platform's raids allow.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "answers/replies/chat_platform.h"
#include "json/record_describe.h"
#include "json/value.h"

namespace tandra {

// The same streamer's account on another platform. `platform` is the key as given, which need
// not be one the studio knows.
struct LinkedAccount {
    std::string platform;
    std::string id;
    std::string login;
    std::string display_name;
};

template <std::same_as<LinkedAccount> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("LinkedAccount", json::required("platform", &Self::platform),
                        json::required("id", &Self::id), json::required("login", &Self::login),
                        json::required("display_name", &Self::display_name));
}

struct RaidTarget {
    std::string id;
    std::string login;
    std::string display_name;
    std::string avatar;
    std::string category;
    std::string title;
    uint64_t viewers = 0;
    std::vector<LinkedAccount> linked;
};

template <std::same_as<RaidTarget> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "RaidTarget", json::required("id", &Self::id), json::required("login", &Self::login),
        json::required("display_name", &Self::display_name),
        json::required("avatar", &Self::avatar), json::required("category", &Self::category),
        json::required("title", &Self::title), json::required("viewers", &Self::viewers),
        json::required("linked", &Self::linked));
}

enum class MatchLevel : uint8_t { linked, likely, possible };

template <std::same_as<MatchLevel> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("MatchLevel", "linked", "likely", "possible");
}

struct RaidMatch {
    ChatPlatform platform = ChatPlatform::orbisk;
    RaidTarget target;
    MatchLevel match = MatchLevel::possible;
    float confidence = 0;
    std::vector<std::string> reasons;
    std::string summary;
};

template <std::same_as<RaidMatch> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "RaidMatch", json::required("platform", &Self::platform),
        json::required("target", &Self::target), json::required("match", &Self::match),
        json::required("confidence", &Self::confidence), json::required("reasons", &Self::reasons),
        json::required("summary", &Self::summary));
}

enum class RaidPhase : uint8_t { counting_down, sent, cancelled, failed };

template <std::same_as<RaidPhase> Self>
constexpr auto describe(json::As<Self>) {
    return json::unit_enum<Self>("RaidPhase", "counting_down", "sent", "cancelled", "failed");
}

struct RaidState {
    ChatPlatform platform = ChatPlatform::orbisk;
    RaidTarget target;
    RaidPhase phase = RaidPhase::counting_down;
    std::optional<int64_t> ends_at_ms;  // milliseconds since 1970-01-01 00:00 UTC
    std::optional<uint64_t> viewers;
    std::optional<std::string> note;
    bool via_chat = false;
    std::optional<std::string> message;
    std::optional<std::string> message_everyone;
    bool already = false;
};

template <std::same_as<RaidState> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "RaidState", json::required("platform", &Self::platform),
        json::required("target", &Self::target), json::required("phase", &Self::phase),
        json::optional("ends_at_ms", &Self::ends_at_ms), json::optional("viewers", &Self::viewers),
        json::optional("note", &Self::note), json::required("via_chat", &Self::via_chat),
        json::optional_defaulted("message", &Self::message).omit_when(json::when_none),
        json::optional_defaulted("message_everyone", &Self::message_everyone)
            .omit_when(json::when_none),
        json::defaulted("already", &Self::already).omit_when(json::when_false));
}

struct RaidCapabilities {
    uint32_t countdown_seconds = 0;
    bool countdown_adjustable = false;
    uint32_t countdown_min = 0;
    uint32_t countdown_max = 0;
    bool message_supported = false;
    std::string default_message;
    std::string subscriber_message;
    std::string everyone_message;
    bool message_saveable = false;
    uint32_t message_max = 0;
    bool send_now_supported = false;
    std::optional<std::string> note;
};

template <std::same_as<RaidCapabilities> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("RaidCapabilities",
                        json::required("countdown_seconds", &Self::countdown_seconds),
                        json::required("countdown_adjustable", &Self::countdown_adjustable),
                        json::required("countdown_min", &Self::countdown_min),
                        json::required("countdown_max", &Self::countdown_max),
                        json::required("message_supported", &Self::message_supported),
                        json::required("default_message", &Self::default_message),
                        json::required("subscriber_message", &Self::subscriber_message),
                        json::required("everyone_message", &Self::everyone_message),
                        json::required("message_saveable", &Self::message_saveable),
                        json::required("message_max", &Self::message_max),
                        json::required("send_now_supported", &Self::send_now_supported),
                        json::optional("note", &Self::note));
}

// Objects for the records, texts for the enumerations. None can fail (no paths), but a raid
// answer builder composes them like every other reply value.
json::Value linked_account_to_json(const LinkedAccount& account);
json::Value raid_target_to_json(const RaidTarget& target);
json::Value raid_targets_to_json(const std::vector<RaidTarget>& targets);
json::Value raid_match_to_json(const RaidMatch& match);
json::Value raid_state_to_json(const RaidState& state);
json::Value raid_capabilities_to_json(const RaidCapabilities& capabilities);
json::Value raid_phase_to_json(RaidPhase phase);
json::Value match_level_to_json(MatchLevel level);

}  // namespace tandra
