#pragma once
// The YouTube chats the chat control keeps, as the YouTube destination work sees them: which
// destinations have one open, each open chat (its client, is-live flag and pin), closing one, and
// the control's record of the destination on air and of the pins.

#include <memory>

#include "chat/youtube/live/youtube_chats.h"

namespace tandra::chat {
class YouTubeLive;
}

namespace tandra {

std::shared_ptr<chat::YouTubeChats> chat_control_youtube_chats();

// The process's YouTube destination work over the chat control's chats and bus, with the
// stream-info automation's title, category and tags for broadcasts going live.
std::shared_ptr<chat::YouTubeLive> youtube_live_of_chat_control();

}  // namespace tandra
