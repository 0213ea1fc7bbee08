#pragma once
// What the stream-info automation and the emote picker ask of the open Owncast connections.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "chat/owncast/owncast_requests.h"

namespace tandra::chat {

class ChatControl;
class PlatformConnection;

// The server of an Owncast connection this build made; none for another connection.
const OwncastServer* owncast_server_of(const PlatformConnection& connection);

// The first Owncast server's custom emoji; none without an open Owncast connection.
std::optional<Result<std::vector<OwncastEmoji>>> owncast_emoji(const ChatControl& control);

// The title set on every server opened with an access token, each with its outcome.
std::vector<std::pair<std::string, Result<void>>> owncast_set_title(const ChatControl& control,
                                                                    std::string_view title);

}  // namespace tandra::chat
