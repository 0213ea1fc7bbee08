#include "chat/image_workers.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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
    bool stopping = false;  // the workers end after the request under way, the rest waits
    // Raised by every stop: a worker of an earlier round that was let go ends after its load
    // instead of serving on unowned beside the next round's.
    uint64_t round = 0;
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

// Every worker of every loader in the process, so that the core's close can stop and join them.
struct Workers {
    struct Worker {
        std::thread thread;
        std::shared_ptr<bool> done;  // under the lock
    };
    std::mutex lock;  // "chat image workers"
    std::condition_variable ended;
    std::list<Worker> workers;
    std::list<std::weak_ptr<Queue>> queues;
};

std::atomic<uint64_t>& loads_dropped() {
    static std::atomic<uint64_t> dropped{0};
    return dropped;
}

Workers& all_workers() {
    static auto* const workers = new Workers();  // outlives every worker
    return *workers;
}

void serve(const std::shared_ptr<Queue>& queue, const ChatImageLoad& load, uint64_t round) {
    for (;;) {
        Request request;
        {
            std::unique_lock guard(queue->lock);
            const auto over = [&] { return queue->stopping || queue->round != round; };
            queue->ready.wait(guard,
                              [&] { return queue->closed || over() || !queue->requests.empty(); });
            if (over() || queue->requests.empty()) {
                return;
            }
            request = std::move(queue->requests.front());
            queue->requests.pop_front();
        }
        request.done(load(request.address));
    }
}

// Starts one worker of the queue, kept in the process's list; false when the system refused.
bool start_worker(const std::shared_ptr<Queue>& queue, const ChatImageLoad& load, size_t index) {
    Workers& all = all_workers();
    std::lock_guard guard(all.lock);
    std::erase_if(all.workers, [](Workers::Worker& worker) {
        if (*worker.done) {
            worker.thread.join();
        }
        return *worker.done;
    });
    auto done = std::make_shared<bool>(false);
    try {
        std::thread thread([queue, load, index, done, &all, round = queue->round] {
            set_current_thread_name(std::string(chat_image_thread) + std::to_string(index));
            serve(queue, load, round);
            std::lock_guard ended(all.lock);
            *done = true;
            all.ended.notify_all();
        });
        all.workers.push_back({std::move(thread), std::move(done)});
    } catch (const std::system_error&) {
        return false;
    }
    return true;
}

}  // namespace

ChatImageLoader worker_loader(ChatImageLoad load, size_t workers) {
    auto queue = std::make_shared<Queue>();
    {
        Workers& all = all_workers();
        std::lock_guard guard(all.lock);
        std::erase_if(all.queues, [](const std::weak_ptr<Queue>& gone) { return gone.expired(); });
        all.queues.push_back(queue);
    }
    // Made in place: a temporary Closer would close the queue as it went.
    auto closer = std::shared_ptr<Closer>(new Closer{queue});
    return [queue, closer, load = std::move(load), workers](std::string address,
                                                            ChatImageDone done) {
        std::unique_lock guard(queue->lock);
        if (!queue->started) {
            queue->started = true;
            for (size_t i = 0; i < std::max<size_t>(workers, 1); ++i) {
                // A worker the system would not start is left out.
                queue->running += start_worker(queue, load, i) ? 1 : 0;
            }
        }
        if (queue->running == 0) {
            guard.unlock();
            done(std::unexpected(std::string("no picture loading thread could start")));
            return;
        }
        std::optional<Request> let_go;
        if (queue->requests.size() >= chat_image_queue_limit) {
            let_go = std::move(queue->requests.front());
            queue->requests.pop_front();
            loads_dropped().fetch_add(1);
        }
        queue->requests.push_back({std::move(address), std::move(done)});
        queue->ready.notify_one();
        guard.unlock();
        if (let_go) {
            let_go->done(std::unexpected(std::string(chat_image_load_dropped)));
        }
    };
}

uint64_t chat_image_loads_dropped() {
    return loads_dropped().load();
}

bool stop_chat_image_workers(std::chrono::milliseconds bound) {
    Workers& all = all_workers();
    std::list<Workers::Worker> workers;
    std::vector<std::shared_ptr<Queue>> queues;
    {
        std::lock_guard guard(all.lock);
        workers.swap(all.workers);
        for (const std::weak_ptr<Queue>& held : all.queues) {
            if (auto queue = held.lock()) {
                queues.push_back(std::move(queue));
            }
        }
    }
    for (const auto& queue : queues) {
        std::lock_guard guard(queue->lock);
        queue->stopping = true;
        ++queue->round;
        queue->ready.notify_all();
    }
    const auto deadline = std::chrono::steady_clock::now() + bound;
    bool all_ended = true;
    for (Workers::Worker& worker : workers) {
        std::unique_lock guard(all.lock);
        if (all.ended.wait_until(guard, deadline, [&] { return *worker.done; })) {
            guard.unlock();
            worker.thread.join();
        } else {
            // Left to finish its load rather than waited for without end: it holds its share of
            // the queue and its copy of the load, and ends after it, its round being over.
            std::fprintf(stderr, "tandra: a chat picture worker didn't end within %lld ms\n",
                         static_cast<long long>(bound.count()));
            worker.thread.detach();
            all_ended = false;
        }
    }
    // What is still queued waits for the workers the next request starts.
    for (const auto& queue : queues) {
        std::lock_guard guard(queue->lock);
        queue->stopping = false;
        queue->started = false;
        queue->running = 0;
    }
    return all_ended;
}

}  // namespace tandra::chat
