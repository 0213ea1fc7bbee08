#pragma once
// Signing a YouTube account in through the browser: the OAuth 2.0 authorisation-code flow for
// installed applications with PKCE and a loopback redirect. The redirect is waited for on
// 127.0.0.1 (and ::1 on the same port when the system has it) only, its state checked, and the
// grant is kept only when it covers YouTube. Blocks the calling thread.

#include <atomic>
#include <expected>
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "chat/youtube/google_tokens.h"

namespace tandra::chat {

// Opens an address in the user's browser; a failure is its text for the user.
using BrowserOpener = std::function<std::expected<void, std::string>(const std::string& address)>;

inline constexpr std::string_view youtube_force_ssl_scope =
    "https://www.googleapis.com/auth/youtube.force-ssl";
inline constexpr std::string_view youtube_scope = "https://www.googleapis.com/auth/youtube";
inline constexpr std::chrono::seconds youtube_sign_in_limit{300};

std::string authorization_address(const YouTubeEndpoints& endpoints, std::string_view client_id,
                                  std::string_view redirect, std::string_view challenge,
                                  std::string_view state);
bool scope_grants_youtube(std::string_view scope);

// `listeners`: non-blocking loopback sockets the caller owns.
std::expected<TokenGrant, std::string> run_youtube_sign_in(std::span<const int> listeners,
                                                           const std::string& redirect,
                                                           const OAuthApp& app,
                                                           const YouTubeEndpoints& endpoints,
                                                           const BrowserOpener& open,
                                                           const std::atomic<bool>& cancel,
                                                           std::chrono::milliseconds limit =
                                                               youtube_sign_in_limit);
std::expected<TokenGrant, std::string> start_youtube_sign_in(const OAuthApp& app,
                                                             const YouTubeEndpoints& endpoints,
                                                             const BrowserOpener& open,
                                                             const std::atomic<bool>& cancel,
                                                             std::chrono::milliseconds limit =
                                                                 youtube_sign_in_limit);

}  // namespace tandra::chat
