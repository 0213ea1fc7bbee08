#include "render/pictures/picture_workers.h"

#include <algorithm>
#include <exception>
#include <system_error>
#include <thread>
#include <utility>

namespace tandra::render {

struct PictureWorkers::Shared {
    uint32_t max_side = 0;
    PictureDecoder decode;

    std::mutex mutex;  // "picture jobs": the lists, the flags and the results
    std::condition_variable jobs_ready;
    std::condition_variable results_ready;
    std::deque<std::string> urgent;
    std::deque<std::string> background;
    std::vector<PictureResult> results;
    bool closed = false;
    // Set once another worker runs beside worker 0; until then worker 0 takes every job.
    bool first_is_urgent_only = false;

    // A decoder that throws gives no picture instead of ending the worker.
    PictureResult run(std::string path) {
        std::optional<DecodedPicture> picture;
        try {
            picture = decode ? decode(path, max_side) : std::nullopt;
        } catch (...) {
            picture.reset();
        }
        return {std::move(path), std::move(picture)};
    }

    void deliver(PictureResult result) {
        std::lock_guard lock(mutex);
        results.push_back(std::move(result));
        results_ready.notify_all();
    }

    // The next job for worker `index`, or none once closed.
    std::optional<std::string> take(size_t index) {
        std::unique_lock lock(mutex);
        for (;;) {
            if (closed) {
                return std::nullopt;
            }
            bool urgent_only = index == 0 && first_is_urgent_only;
            std::deque<std::string>* from = !urgent.empty()                       ? &urgent
                                            : !urgent_only && !background.empty() ? &background
                                                                                  : nullptr;
            if (from) {
                std::string path = std::move(from->front());
                from->pop_front();
                return path;
            }
            jobs_ready.wait(lock);
        }
    }

    void work(size_t index) {
        while (auto path = take(index)) {
            deliver(run(std::move(*path)));
        }
    }
};

std::optional<NamedThread> start_named_thread(std::string name, std::function<void()> body) {
    try {
        return NamedThread(std::move(name), std::move(body));
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

unsigned picture_worker_count(unsigned processors) {
    return processors == 0 ? 4 : std::clamp(processors, 2u, 4u);
}

PictureWorkers::PictureWorkers(PictureWorkerOptions options) : shared_(std::make_shared<Shared>()) {
    shared_->max_side = options.max_side;
    shared_->decode = std::move(options.decode);
    unsigned count = picture_worker_count(options.processors);
    bool first_started = false;
    for (unsigned i = 0; i < count; ++i) {
        auto thread = options.start_thread("tandra-image-" + std::to_string(i),
                                           [shared = shared_, i] { shared->work(i); });
        if (!thread) {
            continue;  // the pool runs with fewer workers
        }
        first_started = first_started || i == 0;
        workers_.push_back(std::move(*thread));
    }
    std::lock_guard lock(shared_->mutex);
    shared_->first_is_urgent_only = first_started && workers_.size() > 1;
    shared_->jobs_ready.notify_all();
}

PictureWorkers::~PictureWorkers() {
    {
        std::lock_guard lock(shared_->mutex);
        shared_->closed = true;
        shared_->jobs_ready.notify_all();
    }
    for (NamedThread& worker : workers_) {
        worker.join();
    }
}

void PictureWorkers::queue(std::string path, PictureUrgency urgency) {
    if (workers_.empty()) {
        shared_->deliver(shared_->run(std::move(path)));
        return;
    }
    std::lock_guard lock(shared_->mutex);
    (urgency == PictureUrgency::urgent ? shared_->urgent : shared_->background)
        .push_back(std::move(path));
    // Worker 0 may be waiting for urgent work alone: every waiter looks again.
    shared_->jobs_ready.notify_all();
}

std::vector<PictureResult> PictureWorkers::take_results(std::chrono::milliseconds wait) {
    std::unique_lock lock(shared_->mutex);
    shared_->results_ready.wait_for(lock, wait, [&] { return !shared_->results.empty(); });
    return std::exchange(shared_->results, {});
}

std::vector<std::string> PictureWorkers::worker_names() const {
    std::vector<std::string> names;
    for (const NamedThread& worker : workers_) {
        names.push_back(worker.name());
    }
    return names;
}

std::unique_ptr<PictureWorkers> start_picture_workers(uint32_t max_texture_dimension,
                                                      PictureDecoder decode) {
    return std::make_unique<PictureWorkers>(PictureWorkerOptions{
        max_texture_dimension, std::move(decode), std::thread::hardware_concurrency()});
}

}  // namespace tandra::render
