#pragma once
// Which YouTube destination is on air and which broadcast each destination's YouTube chat
// follows: live control names the destination on air (its chat alone has the is-live flag), the
// broadcast workers pin the chat to the broadcast they started, and a stop clears the pins.

#include <optional>
#include <string>
#include <string_view>

#include "chat/youtube/youtube_client.h"

namespace tandra::chat {

class ChatControl;

// Whether the destination's open YouTube chat now follows the broadcast: only the destination on
// air, or any while none is named, with an open YouTube connection.
bool pin_youtube_chat(ChatControl& control, std::string_view destination,
                      const BroadcastRef& broadcast);
// Names the destination on air (none: no YouTube destination is live) and sets every open
// YouTube chat's is-live flag to whether it is that destination's.
void set_youtube_live_destination(ChatControl& control, std::optional<std::string> destination);
// Forgets the destination's pin; its open chat then follows no fixed broadcast.
void clear_youtube_pin(ChatControl& control, std::string_view destination);
// The broadcast the destination's chat was pinned to last.
std::optional<std::string> youtube_pin_of(const ChatControl& control, std::string_view destination);

}  // namespace tandra::chat
