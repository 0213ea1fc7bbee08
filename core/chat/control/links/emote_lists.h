#pragma once
// The JSON the emote picker and the emote collections read, made from what the platform clients
// list: Kick's emote sets, Twitch's emote catalogue, Owncast's custom emoji and the emote
// services' sets held for a platform.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "chat/emote_store.h"
#include "chat/lists/kick_records.h"
#include "chat/picker/picker_connections.h"
#include "json/value.h"

namespace tandra::chat {

struct OrbiskSevenTvEmote;
struct TwitchEmoteCatalog;

// Picker sources: one per Kick set ("kick-channel" for a channel's own set, "kick-emoji" for the
// set named "Emojis", else "kick-global"), each marked with `own`.
json::Array kick_picker_sources(const std::vector<KickEmoteGroup>& groups, bool own);
// "twitch-user" (or "needs" and "twitch-user-owners" without the user's own emotes), then
// "twitch-channel" named after the channel's owner (else the login), then "twitch-global".
json::Array twitch_picker_sources(const TwitchEmoteCatalog& catalog);
// One "thirdparty" source per set, in the given order.
json::Array emote_service_picker_sources(const std::vector<ListedEmoteSet>& sets);

// Collection entries ({"code", "insert", "displayName", "id", "source", "platform", "animated",
// "assetVariants"}) grouped as the collections answer wants them.
TwitchEmoteLists twitch_collection_lists(const TwitchEmoteCatalog& catalog);
std::vector<KickEmoteList> kick_collection_lists(const std::vector<KickEmoteGroup>& groups);
// From (code, picture address) pairs, each a whole collection entry with the code for its id.
json::Array owncast_collection_entries(
    const std::vector<std::pair<std::string, std::string>>& emoji);
// The service chat's 7TV set: the picker's emote objects and the collection's entries (their
// "artist" "7TV", or "7TV · " and the artist's name).
json::Array service_seventv_picker_emotes(const std::vector<OrbiskSevenTvEmote>& emotes);
json::Array service_seventv_entries(const std::vector<OrbiskSevenTvEmote>& emotes);
// One collection per set, titled "7TV · global" and so on.
json::Array emote_service_collections(const std::vector<ListedEmoteSet>& sets,
                                      std::string_view platform);

}  // namespace tandra::chat
