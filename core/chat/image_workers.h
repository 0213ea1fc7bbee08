#pragma once
// The threads that load chat pictures off the caller's thread: one queue, served by a few
// threads made on the first request ("tandra-chat-images-" and a digit). The threads end once
// every copy of the loader is gone and the queue is empty, or when the core's close stops them.
// A queue holds at most 2,048 waiting requests: one more lets the oldest waiting one go, answered
// `chat_image_load_dropped` (whoever still wants the picture asks again) and counted.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <expected>
#include <functional>
#include <string>
#include <string_view>

#include "chat/chat_images.h"
#include "chat/image_store.h"

namespace tandra::chat {

using ChatImageLoad = std::function<std::expected<ChatImage, std::string>(const std::string&)>;

inline constexpr std::string_view chat_image_thread = "tandra-chat-images-";
inline constexpr size_t chat_image_queue_limit = 2048;

// A loader that runs `load` on `workers` threads (at least one), oldest request first.
ChatImageLoader worker_loader(ChatImageLoad load, size_t workers = 4);

// The requests every loader of the process let go unserved so far.
uint64_t chat_image_loads_dropped();

// For the last core's close: the workers of every loader end after the load under way and are
// waited for, all within `bound`; true when each ended in time (one that didn't is named on
// standard error and left to finish). Requests still queued wait, and the next request starts
// the workers again.
bool stop_chat_image_workers(std::chrono::milliseconds bound = std::chrono::seconds(20));

}  // namespace tandra::chat
