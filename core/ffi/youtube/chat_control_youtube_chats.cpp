#include "ffi/youtube/chat_control_youtube_chats.h"

#include "automation/stream_info/stream_info_platforms.h"
#include "automation/stream_info/stream_info_requests.h"
#include "chat/youtube/live/youtube_live.h"
#include "ffi/chat/chat_control_slot.h"

namespace tandra {
namespace {

class ChatControlYouTubeChats final : public chat::YouTubeChats {
  public:
    std::vector<std::string> open_destinations() override {
        std::vector<std::string> open;
        for (const auto& [destination, connection] :
             current_chat_control()->connections(ChatPlatform::youtube)) {
            open.push_back(destination);
        }
        return open;
    }
    bool with_chat(const std::string&, const std::function<void(chat::YouTubeChatHandle&)>&) override {
        return false;
    }
    void for_each_chat(
        const std::function<void(const std::string&, chat::YouTubeChatHandle&)>&) override {}
    void close_chat(const std::string& destination) override {
        current_chat_control()->close_connection(ChatPlatform::youtube, destination);
    }
};

// What the stream-info automation puts on a YouTube broadcast going live.
chat::GoLiveStreamInfo go_live_stream_info(bool keep) {
    const std::shared_ptr<const StreamInfoPlatforms> platforms = stream_info_platforms();
    if (!platforms) {
        chat::GoLiveStreamInfo none;
        none.not_sent = keep;
        return none;
    }
    YouTubeGoLiveInfo info = youtube_go_live_info(*platforms, keep);
    return {std::move(info.title), std::move(info.notes), std::move(info.category_id),
            std::move(info.tags), info.skipped};
}

}  // namespace

std::shared_ptr<chat::YouTubeChats> chat_control_youtube_chats() {
    return std::make_shared<ChatControlYouTubeChats>();
}

std::shared_ptr<chat::YouTubeLive> youtube_live_of_chat_control() {
    return chat::process_youtube_live({chat_control_youtube_chats(), go_live_stream_info,
                                       [] { return current_chat_control()->bus_handle(); }});
}

}  // namespace tandra
