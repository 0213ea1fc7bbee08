#pragma once
// Bans, time-outs and their lifting in a YouTube live chat. YouTube cannot list a chat's bans, so
// the client remembers the ones the studio made and lifts only those; a time-out YouTube will not
// lift early is swapped for a permanent ban, which is then lifted.

#include <cstdint>
#include <expected>
#include <optional>
#include <string>

#include "chat/youtube/youtube_client.h"

namespace tandra::chat {

inline constexpr std::string_view youtube_unknown_ban_text =
    "Studio only knows the bans and timeouts it made since it started (YouTube has no way to look "
    "one up). A timeout ends by itself; a ban can be lifted in YouTube Studio";

// A record, none when YouTube gave no id, or the failure.
std::expected<std::optional<BanRecord>, YouTubeError> insert_ban(YouTubeClient& client,
                                                                 const std::string& live_chat_id,
                                                                 const std::string& channel_id,
                                                                 bool temporary, uint64_t seconds);
std::expected<void, std::string> ban_user(YouTubeClient& client, const std::string& live_chat_id,
                                          const std::string& channel_id, bool temporary,
                                          uint64_t seconds);
std::expected<void, YouTubeError> delete_ban(YouTubeClient& client, const std::string& ban_id);
std::expected<void, std::string> lift_ban(YouTubeClient& client, const std::string& channel_id);

// "The timeout ends by itself in ..." for the whole seconds left.
std::string timeout_end_note(uint64_t seconds_left);

}  // namespace tandra::chat
