#pragma once
// The core's Twitch requests beside the chat stream: start and cancel a raid, the signed-in
// channel's stream key, its category and information, and the category search. Each is one short
// blocking exchange through the client; every failure is a text for the user.

#include <expected>
#include <optional>
#include <string>
#include <vector>

#include "answers/category_answers.h"
#include "chat/twitch_api/twitch_client.h"
#include "json/value.h"

namespace tandra::chat {

using TwitchDone = std::expected<void, std::string>;

TwitchDone start_twitch_raid(TwitchClient& client, const std::string& target_id);
TwitchDone cancel_twitch_raid(TwitchClient& client);
std::expected<std::string, std::string> twitch_stream_key(TwitchClient& client);
// The stream key of an account from its stored tokens (renewed pairs go to `store`), or right
// after a sign-in (its token checked first; a renewed pair is not kept).
std::expected<std::string, std::string> fetch_twitch_stream_key(
    TwitchHosts hosts, std::string client_id, TwitchTokens tokens,
    std::function<void(const TwitchTokens&)> store);
std::expected<std::string, std::string> fetch_twitch_stream_key_after_sign_in(
    TwitchHosts hosts, std::string client_id, TwitchTokens tokens);
TwitchDone set_twitch_category(TwitchClient& client, const std::string& category_id);
// At most 20, in Twitch's order; a blank query asks nothing.
std::expected<std::vector<TwitchCategory>, std::string> search_twitch_categories(
    TwitchClient& client, const std::string& query);

// {"game_id"?, "tags"?, "title"?}: only what is given.
json::Value twitch_channel_update_body(const std::optional<std::string>& title,
                                       const std::optional<std::string>& category_id,
                                       const std::optional<std::vector<std::string>>& tags);

inline constexpr size_t twitch_tag_max_length = 25;
inline constexpr size_t twitch_tag_max_count = 10;

struct TwitchTags {
    std::vector<std::string> tags;     // as Twitch takes them
    std::vector<std::string> notices;  // what was left out or changed, in tag order
};
// Letters and numbers (any script) only, at most 25 characters and 10 distinct tags (case
// ignored); a notice for every tag left out or changed.
TwitchTags normalize_twitch_tags(const std::vector<std::string>& given);

// Changes the signed-in channel's title, category and tags (what is given); gives notes for the
// user about the tags or the reason nothing changed (nothing is sent then).
std::expected<std::vector<std::string>, std::string> update_twitch_channel(
    TwitchClient& client, const std::optional<std::string>& title,
    const std::optional<std::string>& category_id,
    const std::optional<std::vector<std::string>>& tags);

}  // namespace tandra::chat
