#include "chat/youtube/youtube_chat.h"

#include "chat/chat_bus.h"
#include "chat/workers/chat_notice.h"
#include "chat/youtube/youtube_chat_reader.h"

namespace tandra::chat {

namespace {

// Actions past this many waiting are dropped like those sent to a stopped chat.
constexpr size_t queued_action_limit = 1000;

void queue(YouTubeChatHandle* chat, YouTubeAction action) {
    if (chat != nullptr && chat->actions) {
        (void)chat->actions->try_send(std::move(action));
    }
}

}  // namespace

YouTubeChatHandle::~YouTubeChatHandle() { (void)stop(); }

bool YouTubeChatHandle::stop() {
    if (stop_flag) {
        stop_flag->store(true);
    }
    actions.reset();  // the action worker ends once its queue is closed and worked through
    bool ended = true;
    for (WorkerHandle* worker : {&reader, &action_worker}) {
        if (worker->joinable()) {
            ended = worker->join_for(youtube_stop_wait).has_value() && ended;
        }
    }
    return ended;
}

std::unique_ptr<YouTubeChatHandle> start_youtube_chat(YouTubeChatStart start,
                                                      std::shared_ptr<ChatBus> bus) {
    auto chat = std::make_unique<YouTubeChatHandle>();
    chat->channel = start.channel;
    chat->stop_flag = make_stop_flag();
    chat->live = std::make_shared<std::atomic<bool>>(false);
    chat->bus = bus;
    auto client = std::make_shared<YouTubeClient>(std::move(start.endpoints), std::move(start.app),
                                                  std::move(start.tokens),
                                                  std::move(start.on_tokens_changed), start.timings);
    client->stop = chat->stop_flag;
    chat->client = client;
    auto [sender, receiver] = make_channel<YouTubeAction>(queued_action_limit);
    chat->actions = std::move(sender);
    if (auto worker = start_worker_thread(
            youtube_send_thread, [receiver = std::move(receiver), channel = start.channel,
                                  client, bus]() mutable {
                run_youtube_actions(std::move(receiver), std::move(channel), std::move(client),
                                    std::move(bus));
            })) {
        chat->action_worker = std::move(*worker);
    }
    if (auto worker = start_worker_thread(
            youtube_reader_thread,
            [client, channel = std::move(start.channel), bus,
             live = std::shared_ptr<const std::atomic<bool>>(chat->live), stop = chat->stop_flag,
             on_owner = std::move(start.on_channel_owner)]() mutable {
                run_youtube_chat_reader(std::move(client), std::move(channel), std::move(bus),
                                        std::move(live), std::move(stop), std::move(on_owner));
            })) {
        chat->reader = std::move(*worker);
    }
    return chat;
}

void pin_broadcast(YouTubeChatHandle& chat, BroadcastRef broadcast) {
    if (chat.client) {
        chat.client->set_pinned_broadcast(std::move(broadcast));
    }
}

void set_youtube_chat_live(YouTubeChatHandle& chat, bool live) {
    if (chat.live) {
        chat.live->store(live);
    }
}

void queue_ban(YouTubeChatHandle* chat, std::string channel_id) {
    queue(chat, youtube_actions::Ban{false, 0, std::move(channel_id)});
}

void queue_timeout(YouTubeChatHandle* chat, std::string channel_id, uint64_t seconds) {
    queue(chat, youtube_actions::Ban{true, std::max<uint64_t>(seconds, 1), std::move(channel_id)});
}

void queue_send_message(YouTubeChatHandle* chat, std::string text) {
    queue(chat, youtube_actions::Send{std::move(text)});
}

void queue_delete_message(YouTubeChatHandle* chat, std::string message_id) {
    queue(chat, youtube_actions::Delete{std::move(message_id)});
}

void queue_unban(YouTubeChatHandle* chat, std::string channel_id) {
    queue(chat, youtube_actions::Unban{std::move(channel_id)});
}

void post_youtube_notice(ChatBus& bus, const std::string& channel, const std::string& text) {
    publish_notice(bus, ChatPlatform::youtube, channel, text);
}

}  // namespace tandra::chat
