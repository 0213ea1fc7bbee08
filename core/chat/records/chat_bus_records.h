#pragma once
// What the chat bus reports besides messages: pinned messages, how far a channel was cleared,
// and the entries of its change list. Only written, except a pinned message, which the service
// chat also hands in.

#include <concepts>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "chat/records/chat_connection.h"
#include "chat/records/chat_event.h"
#include "answers/replies/chat_platform.h"
#include "json/record_describe.h"
#include "json/record_out_of_line.h"

namespace tandra {

struct Pinned {
    std::string native_id;
    std::string author;
    std::string text;
    std::string pinned_by;
    int64_t expires_at = 0;  // milliseconds since 1970-01-01 00:00 UTC
    friend bool operator==(const Pinned&, const Pinned&) = default;
};
template <std::same_as<Pinned> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Pinned", json::required("native_id", &Self::native_id),
                        json::required("author", &Self::author),
                        json::required("text", &Self::text),
                        json::required("pinned_by", &Self::pinned_by),
                        json::required("expires_at", &Self::expires_at));
}

struct ClearPoint {
    ChatPlatform platform = ChatPlatform::orbisk;
    std::string channel;
    uint64_t through = 0;  // the last event number cleared
    friend bool operator==(const ClearPoint&, const ClearPoint&) = default;
};
template <std::same_as<ClearPoint> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("ClearPoint", json::required("platform", &Self::platform),
                        json::required("channel", &Self::channel),
                        json::required("through", &Self::through));
}

namespace chat_changes {
struct Row {
    ChatEvent row;
    friend bool operator==(const Row&, const Row&) = default;
};
struct Deleted {
    std::vector<uint64_t> eids;
    std::optional<std::string> by;
    friend bool operator==(const Deleted&, const Deleted&) = default;
};
struct Edited {
    uint64_t eid = 0;
    std::string text;
    std::vector<ChatPart> parts;
    friend bool operator==(const Edited&, const Edited&) = default;
};
struct Cleared {
    ChatPlatform platform = ChatPlatform::orbisk;
    std::string channel;
    uint64_t through = 0;
    friend bool operator==(const Cleared&, const Cleared&) = default;
};
struct ConnectionChanged {
    ChatPlatform platform = ChatPlatform::orbisk;
    Connection state;
    std::optional<std::string> account;
    friend bool operator==(const ConnectionChanged&, const ConnectionChanged&) = default;
};
struct PinnedChanged {
    ChatPlatform platform = ChatPlatform::orbisk;
    std::optional<Pinned> pinned;  // none: unpinned
    friend bool operator==(const PinnedChanged&, const PinnedChanged&) = default;
};
struct Replaced {
    ChatEvent row;
    friend bool operator==(const Replaced&, const Replaced&) = default;
};
struct Featured {
    std::optional<ChatEvent> row;  // none: nothing featured
    friend bool operator==(const Featured&, const Featured&) = default;
};

template <typename Self>
requires std::same_as<Self, Row> || std::same_as<Self, Replaced>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("row", &Self::row));
}
template <std::same_as<Deleted> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("eids", &Self::eids), json::optional("by", &Self::by));
}
template <std::same_as<Edited> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("eid", &Self::eid), json::required("text", &Self::text),
                        json::defaulted("parts", &Self::parts).omit_when(json::when_empty));
}
template <std::same_as<Cleared> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("platform", &Self::platform),
                        json::required("channel", &Self::channel),
                        json::required("through", &Self::through));
}
template <std::same_as<ConnectionChanged> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(
        json::required("platform", &Self::platform), json::required("state", &Self::state),
        json::optional_defaulted("account", &Self::account).omit_when(json::when_none));
}
template <std::same_as<PinnedChanged> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::required("platform", &Self::platform),
                        json::optional("pinned", &Self::pinned));
}
template <std::same_as<Featured> Self>
constexpr auto describe(json::As<Self>) {
    return json::fields(json::optional("row", &Self::row));
}
}  // namespace chat_changes

using ChatChange =
    std::variant<chat_changes::Row, chat_changes::Deleted, chat_changes::Edited,
                 chat_changes::Cleared, chat_changes::ConnectionChanged,
                 chat_changes::PinnedChanged, chat_changes::Replaced, chat_changes::Featured>;
namespace chat_changes {
template <std::same_as<ChatChange> Self>
constexpr auto describe(json::As<Self>) {
    return json::internally_tagged<Self>(
        "ChatChange", "t", json::struct_variant<Row>("row", "Row"),
        json::struct_variant<Deleted>("deleted", "Deleted"),
        json::struct_variant<Edited>("edited", "Edited"),
        json::struct_variant<Cleared>("cleared", "Cleared"),
        json::struct_variant<ConnectionChanged>("connection", "Connection"),
        json::struct_variant<PinnedChanged>("pinned", "Pinned"),
        json::struct_variant<Replaced>("replaced", "Replaced"),
        json::struct_variant<Featured>("featured", "Featured"));
}
}  // namespace chat_changes

}  // namespace tandra

TANDRA_JSON_CODEC_OUT_OF_LINE(tandra::ChatChange)
