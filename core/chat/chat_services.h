#pragma once
// The chat's process-wide services, made on first use and kept to the end of the process: the
// chat bus, the emote sets with their loads and the picture store, with the picture generation
// they share.

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "chat/chat_bus.h"
#include "chat/emote_set_loading.h"
#include "chat/emote_store.h"
#include "chat/image_store.h"
#include "chat/seventv_event_feed.h"

namespace tandra::chat {

struct ChatServices {
    std::atomic<uint64_t> generation{0};
    ServiceEmoteStore emotes{generation};
    ChatImageStore images{generation, {}};
    ChatBus bus{&emotes};
    // Loads the emote sets from the services' public APIs into `emotes` and keeps 7TV's live
    // feed of their changes.
    EmoteSetLoader emote_loads{emotes, EmoteServiceRoad{}, std::chrono::steady_clock::now,
                               seventv_event_feed(emotes)};
};

// Never destroyed: chat clients and the renderer's threads may use it until the process ends.
ChatServices& process_chat_services();

// For a platform's chat client that learnt whose channel it reads (channel, owner id): the
// channel's emote sets load on a thread of their own, once per owner, and the emote feeds start.
std::function<void(const std::string&, const std::string&)> channel_emote_loads(
    ChatPlatform platform);

// For the last core's close: ends the emote sets' background threads (refresh and 7TV feed), the
// emote picker's fetches and the chat picture workers, and waits for them and for the loads
// under way. The services stay:
// a core opened later follows, loads and starts the feeds again.
void stop_chat_service_threads();

}  // namespace tandra::chat
