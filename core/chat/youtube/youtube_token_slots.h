#pragma once
// Where a YouTube account's tokens and channel title live: the account's credential slots
// "youtube-access", "youtube-refresh" and "youtube-channel" in the secret store (the keyring, or
// memory in tests). Tokens go from there into the client's request headers only, never a log.

#include <optional>
#include <string>
#include <string_view>

#include "chat/youtube/youtube_client.h"

namespace tandra {
class CredentialSlots;
}

namespace tandra::chat {

inline constexpr std::string_view youtube_access_word = "youtube-access";
inline constexpr std::string_view youtube_refresh_word = "youtube-refresh";
inline constexpr std::string_view youtube_channel_word = "youtube-channel";

// The stored pair, when an access token is stored.
std::optional<TokenPair> load_youtube_tokens(CredentialSlots& slots, std::string_view account);

// The tokens-changed callback of the account's clients: each refreshed pair is stored. The
// slots must outlive every client given the callback.
TokensChanged youtube_token_saver(CredentialSlots& slots, std::string account);

// After a sign-in: the grant's pair and the channel's title (an empty title clears the slot).
// None on success, else the store's text.
std::optional<std::string> save_youtube_sign_in(CredentialSlots& slots, std::string_view account,
                                                const TokenGrant& grant,
                                                std::string_view channel_title);

}  // namespace tandra::chat
