#pragma once
// Opening, replacing and closing a destination's platform chat, the tests of which platforms are
// open, and the viewer totals over a platform's open connections.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "answers/replies/chat_platform.h"
#include "base/error.h"
#include "chat/control/platform_connection.h"
#include "chat/rumble/rumble_events.h"  // rumble_api_prefix

namespace tandra::chat {

class ChatControl;

inline constexpr std::string_view default_connect_base = "https://connect.tandra.studio";
inline constexpr std::string_view default_kick_api_base = "https://api.kick.com";

// Each reads the destination's slots, makes and starts the client with the bus, and files the
// connection in place of the one it replaces. A refusal (no tokens, a bad address) changes
// nothing: a running connection of the destination stays.
Result<void> kick_connect(ChatControl& control, std::string_view destination,
                          std::string_view settings);
Result<void> twitch_connect(ChatControl& control, std::string_view destination,
                            std::string_view settings);
Result<void> youtube_connect(ChatControl& control, std::string_view destination,
                             std::string_view settings);
Result<void> owncast_connect(ChatControl& control, std::string_view destination,
                             std::string_view web, std::string_view settings);
Result<void> rumble_connect(ChatControl& control, std::string_view destination,
                            std::string_view settings);

// Closes the destination's connection of that platform; nothing without one.
void close_platform_chat(ChatControl& control, ChatPlatform platform, std::string_view destination);

// The platform has an open connection.
bool platform_connected(const ChatControl& control, ChatPlatform platform);
// An open Owncast connection holds an access token.
bool owncast_can_post(const ChatControl& control);

// The sum of the counts the platform's open connections give (each asked in turn, outside the
// platform's lock), wrapping; none when no connection gives one.
std::optional<uint64_t> viewer_total(const ChatControl& control, ChatPlatform platform);

// `connect_override` is TANDRA_CONNECT's value (null: unset): used, trailing "/" removed, only
// when it starts with "https://" or "http://".
KickSignInConfig kick_sign_in_config(const char* connect_override);

}  // namespace tandra::chat
