#pragma once
// The names of the credential slots a destination's chat keeps its tokens and keys in.

#include <string_view>

#include "answers/replies/chat_platform.h"

namespace tandra::chat {

inline constexpr std::string_view youtube_access_word = "youtube-access";
inline constexpr std::string_view youtube_refresh_word = "youtube-refresh";
inline constexpr std::string_view youtube_channel_word = "youtube-channel";
inline constexpr std::string_view youtube_stream_word = "youtube-stream";
inline constexpr std::string_view youtube_own_key_word = "youtube-own-key";
inline constexpr std::string_view kick_access_word = "kick-access";
inline constexpr std::string_view kick_refresh_word = "kick-refresh";
inline constexpr std::string_view twitch_access_word = "twitch-access";
inline constexpr std::string_view twitch_refresh_word = "twitch-refresh";
inline constexpr std::string_view owncast_token_word = "owncast-token";
inline constexpr std::string_view owncast_reader_word = "owncast-reader";
inline constexpr std::string_view rumble_api_word = "rumble-api";

struct TokenWords {
    std::string_view access;
    std::string_view refresh;
};

// The access and refresh slots of Twitch, Kick and YouTube (YouTube's for any other platform).
constexpr TokenWords token_words(ChatPlatform platform) {
    switch (platform) {
        case ChatPlatform::kick:
            return {kick_access_word, kick_refresh_word};
        case ChatPlatform::twitch:
            return {twitch_access_word, twitch_refresh_word};
        default:
            return {youtube_access_word, youtube_refresh_word};
    }
}

}  // namespace tandra::chat
