#include "ffi/youtube/chat_control_youtube_chats.h"

#include <mutex>

#include "automation/stream_info/stream_info_platforms.h"
#include "automation/stream_info/stream_info_requests.h"
#include "chat/control/clients/test_hook_roads.h"
#include "chat/control/youtube_live.h"
#include "chat/youtube/google_tokens.h"
#include "chat/youtube/live/youtube_live.h"
#include "ffi/chat/chat_control_slot.h"

namespace tandra {
namespace {

// The chat control's YouTube connections, their chats lent under its lock "youtube"; the
// destination on air and the pins are the control's, which its YouTube opens read.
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
    bool with_chat(const std::string& destination,
                   const std::function<void(chat::YouTubeChatHandle&)>& with) override {
        bool found = false;
        each_chat([&](const std::string& id, chat::YouTubeChatHandle& chat) {
            if (!found && id == destination) {
                found = true;
                with(chat);
            }
        });
        return found;
    }
    void for_each_chat(
        const std::function<void(const std::string&, chat::YouTubeChatHandle&)>& with) override {
        each_chat(with);
    }
    void close_chat(const std::string& destination) override {
        current_chat_control()->close_connection(ChatPlatform::youtube, destination);
    }

    bool pin(const std::string& destination, const chat::BroadcastRef& broadcast) override {
        return chat::pin_youtube_chat(*current_chat_control(), destination, broadcast);
    }
    void set_live_destination(const std::optional<std::string>& destination) override {
        chat::set_youtube_live_destination(*current_chat_control(), destination);
    }
    void clear_pin(const std::string& destination) override {
        chat::clear_youtube_pin(*current_chat_control(), destination);
    }
    std::optional<std::string> live_destination() override {
        const std::shared_ptr<chat::ChatControl> control = current_chat_control();
        const chat::YouTubeLiveState& live = control->youtube_live();
        std::lock_guard guard(live.destination_lock);
        return live.destination;
    }
    std::optional<std::string> pin_of(const std::string& destination) override {
        return chat::youtube_pin_of(*current_chat_control(), destination);
    }

  private:
    static void each_chat(
        const std::function<void(const std::string&, chat::YouTubeChatHandle&)>& with) {
        current_chat_control()->with_connections(
            ChatPlatform::youtube, [&](const std::vector<chat::ChatControl::Entry>& open) {
                for (const auto& [destination, connection] : open) {
                    if (std::shared_ptr<chat::YouTubeChatHandle> chat = connection->youtube_chat()) {
                        with(destination, *chat);
                    }
                }
            });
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
    // The same Google the chats reach (a test's stand-in while the test hooks are on).
    chat::YouTubeChatStart aimed;
    aimed.endpoints = chat::youtube_endpoints();
    aimed.app = chat::youtube_build_app();
    chat::aim_youtube_at_test_stand_in(aimed);
    return chat::process_youtube_live({chat_control_youtube_chats(), go_live_stream_info,
                                       [] { return current_chat_control()->bus_handle(); },
                                       std::move(aimed.endpoints), std::move(aimed.app)});
}

}  // namespace tandra
