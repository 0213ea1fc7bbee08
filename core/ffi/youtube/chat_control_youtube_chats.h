#pragma once
// The YouTube chats the chat control keeps, as the YouTube destination work sees them: which
// destinations have one open, and closing one. The control's connections do not hand out their
// YouTube client, so pins and live flags reach no chat through this view.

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
