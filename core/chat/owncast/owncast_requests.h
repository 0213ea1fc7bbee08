#pragma once
// The Owncast server's HTTP requests the studio makes beside the chat connection: hiding
// messages, setting the stream title (both need the destination's integration access token),
// the custom emoji and the live status. Each blocks its caller for at most 15 s.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "chat/lists/owncast_emoji.h"
#include "json/value.h"

namespace tandra::chat {

// The address and token a destination's requests use; they never change once the destination's
// chat client has started.
struct OwncastServer {
    std::string server;  // "http(s)://host[:port]", trailing "/" removed
    std::optional<std::string> access_token;
};

inline constexpr std::string_view owncast_needs_token =
    "Add an access token from your Owncast admin (Integrations \u203a Access Tokens)";

Result<void> post_owncast_integration(const OwncastServer& server, std::string_view path,
                                      const json::Value& body);
Result<void> hide_owncast_messages(const OwncastServer& server,
                                   const std::vector<std::string>& ids);
Result<void> set_owncast_stream_title(const OwncastServer& server, std::string_view title);

Result<std::vector<OwncastEmoji>> fetch_owncast_emoji(const OwncastServer& server);

// The viewer count while the stream is online; none otherwise (also when the server can't say).
std::optional<uint64_t> owncast_live_viewers(const OwncastServer& server);

// The address of a request: the server without trailing "/" and the path.
std::string owncast_address(std::string_view server, std::string_view path);

}  // namespace tandra::chat
