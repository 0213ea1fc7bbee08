#include "ffi/output/live_youtube_steps.h"

#include "chat/youtube/live/youtube_live.h"
#include "ffi/youtube/chat_control_youtube_chats.h"

namespace tandra {

// Each step reaches the process's work when it runs: made on first use, the same one after.
live::YouTubeSteps live_youtube_steps() {
    live::YouTubeSteps steps;
    steps.give_own_stream = [](const std::string& id, const std::vector<std::string>& others) {
        return youtube_live_of_chat_control()->give_own_stream(id, others);
    };
    steps.check_key_shared = [](const std::string& id, const std::string& key,
                                const std::vector<std::string>& ids) {
        return youtube_live_of_chat_control()->check_key_shared(id, key, ids);
    };
    steps.set_up_broadcast = [](const std::string& id, const json::Value& options) {
        return youtube_live_of_chat_control()->set_up_broadcast(id, options);
    };
    steps.register_own_key_watch = [](const std::string& id, const std::string& key, bool keep) {
        youtube_live_of_chat_control()->register_own_key_watch(id, key, keep);
    };
    steps.start_own_key_watch = [](const std::string& id) {
        return youtube_live_of_chat_control()->start_own_key_watch(id);
    };
    steps.start_broadcast_later = [](const std::string& id, bool follow_chat) {
        youtube_live_of_chat_control()->start_broadcast_later(id, follow_chat);
    };
    steps.set_live_destination = [](const std::optional<std::string>& id) {
        youtube_live_of_chat_control()->set_live_destination(id);
    };
    steps.release_destinations = [](const std::vector<std::string>& keep) {
        youtube_live_of_chat_control()->release_destinations(keep);
    };
    steps.end_destination = [](const std::string& id) {
        youtube_live_of_chat_control()->end_destination(id);
    };
    return steps;
}

}  // namespace tandra
