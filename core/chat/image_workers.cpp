#include "chat/image_workers.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "base/thread.h"

namespace tandra::chat {

namespace {

struct Request {
    std::string address;
    ChatImageDone done;
};

struct Queue {
    std::mutex lock;
    std::condition_variable ready;
    std::deque<Request> requests;
    bool closed = false;
    bool started = false;
    size_t running = 0;
};

// Held by every copy of the loader: when the last goes, the workers finish the queue and end.
struct Closer {
    std::shared_ptr<Queue> queue;
    ~Closer() {
        std::lock_guard guard(queue->lock);
        queue->closed = true;
        queue->ready.notify_all();
    }
};

void serve(const std::shared_ptr<Queue>& queue, const ChatImageLoad& load) {
    for (;;) {
        Request request;
        {
            std::unique_lock guard(queue->lock);
            queue->ready.wait(guard, [&] { return queue->closed || !queue->requests.empty(); });
            if (queue->requests.empty()) {
                return;
            }
            request = std::move(queue->requests.front());
            queue->requests.pop_front();
        }
        request.done(load(request.address));
    }
}

}  // namespace

ChatImageLoader worker_loader(ChatImageLoad load, size_t workers) {
    auto queue = std::make_shared<Queue>();
    auto closer = std::make_shared<Closer>(Closer{queue});
    return [queue, closer, load = std::move(load), workers](std::string address,
                                                            ChatImageDone done) {
        std::unique_lock guard(queue->lock);
        if (!queue->started) {
            queue->started = true;
            for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i) {
                try {
                    std::thread([queue, load, i] {
                        set_current_thread_name(std::string(chat_image_thread) + std::to_string(i));
                        serve(queue, load);
                    }).detach();
                    ++queue->running;
                } catch (const std::system_error&) {
                    // A worker the system would not start is left out.
                }
            }
        }
        if (queue->running == 0) {
            guard.unlock();
            done(std::unexpected(std::string("no picture loading thread could start")));
            return;
        }
        queue->requests.push_back({std::move(address), std::move(done)});
        queue->ready.notify_one();
    };
}

}  // namespace tandra::chat
