#include "chat/youtube/youtube_token_slots.h"

#include <cstdio>

#include "secrets/credential_slots.h"

namespace tandra::chat {

std::optional<TokenPair> load_youtube_tokens(CredentialSlots& slots, std::string_view account) {
    std::optional<std::string> access = slots.read(account, youtube_access_word);
    if (!access) {
        return std::nullopt;
    }
    return TokenPair{std::move(*access), slots.read(account, youtube_refresh_word).value_or("")};
}

TokensChanged youtube_token_saver(CredentialSlots& slots, std::string account) {
    return [&slots, account = std::move(account)](const TokenGrant& grant) {
        for (const auto& [word, value] : {std::pair{youtube_access_word, &grant.access_token},
                                          std::pair{youtube_refresh_word, &grant.refresh_token}}) {
            if (auto failed = slots.write(account, word, *value)) {
                // The store's text names the slot, never the token.
                std::fprintf(stderr, "tandra: YouTube: couldn't keep the renewed sign-in: %s\n",
                             failed->c_str());
            }
        }
    };
}

std::optional<std::string> save_youtube_sign_in(CredentialSlots& slots, std::string_view account,
                                                const TokenGrant& grant,
                                                std::string_view channel_title) {
    if (auto failed = slots.write(account, youtube_access_word, grant.access_token)) {
        return failed;
    }
    if (auto failed = slots.write(account, youtube_refresh_word, grant.refresh_token)) {
        return failed;
    }
    return slots.write(account, youtube_channel_word, channel_title);
}

}  // namespace tandra::chat
