#pragma once
// What the emote picker's "load" needs of the studio's open chat connections, kept behind one
// small interface so the picker does not depend on how the chat control holds them: each
// platform's emote sets as picker sources, the emote services' sets, the streaming service's
// collections and the chat bus's connection list.

#include <expected>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "json/value.h"

namespace tandra::chat {

template <typename T>
using PickerFetch = std::optional<std::expected<T, std::string>>;  // none: not connected

class PickerConnections {
  public:
    virtual ~PickerConnections() = default;
    // The first Kick connection's emote sets, one source each ("kick-channel", "kick-emoji" or
    // "kick-global", marked "own": true).
    virtual PickerFetch<json::Array> kick_sources() = 0;
    // The first Twitch connection's sources in order: "twitch-user" (or "needs" and
    // "twitch-user-owners"), "twitch-channel", "twitch-global".
    virtual PickerFetch<json::Array> twitch_sources() = 0;
    // Owncast's emoji as (code, picture address) pairs.
    virtual PickerFetch<std::vector<std::pair<std::string, std::string>>> owncast_emoji() = 0;
    // The emote services' "thirdparty" sources the platform's chat has.
    virtual json::Array emote_service_sources(std::string_view platform) = 0;
    // The service chat's 7TV set as sources (or a note why it is unavailable).
    virtual json::Array orbisk_7tv_sources() = 0;
    // The service's {"collections": [...]} or {"error": text}.
    virtual json::Value service_emote_collections() = 0;
    // The signed-in service user's name; empty when signed out.
    virtual std::string service_user() = 0;
    // The chat bus's connections [{"platform": key, "state": {"t": ...}}].
    virtual json::Array chat_connections() = 0;
};

// What the platforms list for the emote collections, each emote already as a collection entry.
struct TwitchEmoteLists {
    std::optional<json::Array> user;  // none: the sign-in lacks "user:read:emotes"
    json::Array channel;
    json::Array global;
};
struct KickEmoteList {
    std::string name;
    json::Array emotes;
    bool channel = false;  // the channel's own set
};

class EmoteCollectionSources {
  public:
    virtual ~EmoteCollectionSources() = default;
    virtual PickerFetch<TwitchEmoteLists> twitch_emote_lists() = 0;
    virtual PickerFetch<std::vector<KickEmoteList>> kick_emote_lists() = 0;
    virtual PickerFetch<json::Array> owncast_custom_emoji() = 0;
    virtual std::expected<json::Array, std::string> service_7tv_emotes() = 0;
    // One collection per emote-service set loaded for the platform, titled "7TV · global" ...
    virtual json::Array platform_emote_entries(std::string_view platform) = 0;
};

// {"collections", "error", "needs_sign_in"} for "twitch", "kick", "youtube", "owncast" or
// "orbisk-7tv"; {"error": "no emotes for <key>"} for any other key.
json::Value chat_emote_collections(std::string_view key, EmoteCollectionSources& sources);

// Only the streaming service (through the process's service client); no chat is connected.
std::shared_ptr<PickerConnections> service_only_picker_connections();

std::shared_ptr<PickerConnections> picker_connections();
void set_picker_connections(std::shared_ptr<PickerConnections> connections);

// Nothing connected and no service 7TV set until the chat control installs its own.
std::shared_ptr<EmoteCollectionSources> emote_collection_sources();
void set_emote_collection_sources(std::shared_ptr<EmoteCollectionSources> sources);

}  // namespace tandra::chat
