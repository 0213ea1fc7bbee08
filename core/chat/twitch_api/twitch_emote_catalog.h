#pragma once
// The Twitch emotes the signed-in account may use (its own sets, the channel's, Twitch's global
// ones) with the users who own them, for the emote picker and the chat entry points. The emotes
// and owners are read by the chat hub's list readers.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "chat/lists/platform_records.h"
#include "chat/twitch_api/twitch_client.h"
#include "json/value.h"

namespace tandra::chat {

struct TwitchEmoteCatalog {
    std::vector<TwitchEmote> channel;
    std::vector<TwitchEmote> global;
    std::string user_id;
    std::string login;
    std::vector<TwitchUser> owners;                // the account first, then its emotes' owners
    std::optional<std::vector<TwitchEmote>> user;  // none without the scope "user:read:emotes"
};

inline constexpr size_t twitch_user_emote_pages = 40;

// A failed emote list fails the whole; a failed owner lookup only leaves its owners out.
std::expected<TwitchEmoteCatalog, std::string> fetch_twitch_emote_catalog(TwitchClient& client);

}  // namespace tandra::chat
