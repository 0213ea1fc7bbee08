#include "workers/background_workers.h"

#include <cstdio>
#include <system_error>
#include <utility>

namespace tandra {

std::expected<NamedThread, std::string> start_worker_thread(std::string name, WorkerBody body) {
    try {
        return NamedThread(std::move(name), std::move(body));
    } catch (const std::system_error& refused) {
        return std::unexpected(refused.code().message());
    }
}

void write_worker_line(const std::string& line) {
    const std::string text = line + "\n";
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

BackgroundWorkers::BackgroundWorkers(WorkerThreadStart start, WorkerLog log)
    : start_(std::move(start)), log_(std::move(log)) {}

BackgroundWorkers::~BackgroundWorkers() { stop_and_join(); }

void BackgroundWorkers::reap() {
    std::erase_if(workers_, [](Worker& worker) {
        if (!worker.ended->load()) return false;
        worker.thread.join();  // its body has returned: the join does not wait for work
        return true;
    });
}

Result<void> BackgroundWorkers::start(std::string name, WorkerBody body) {
    const std::string shown = name;
    std::string why;
    {
        std::lock_guard guard(lock_);
        if (closed_) {
            why = "the core is closing";
        } else {
            reap();
            auto ended = std::make_shared<std::atomic<bool>>(false);
            auto thread = start_(std::move(name), [body = std::move(body),
                                                   ended](std::stop_token stop) mutable {
                struct MarkEnded {
                    std::atomic<bool>& ended;
                    ~MarkEnded() { ended = true; }
                } mark{*ended};
                body(std::move(stop));
            });
            if (thread) {
                workers_.push_back({std::move(*thread), std::move(ended)});
                return {};
            }
            why = std::move(thread.error());
        }
    }
    const std::string message = "couldn't start the thread " + shown + ": " + why;
    log_("tandra: " + message);
    return fail(message);
}

void BackgroundWorkers::stop_and_join() {
    std::vector<Worker> stopping;
    {
        std::lock_guard guard(lock_);
        closed_ = true;
        stopping = std::move(workers_);
        workers_.clear();
    }
    for (Worker& worker : stopping) {
        worker.thread.request_stop();
    }
    for (Worker& worker : stopping) {
        if (worker.thread.joinable()) worker.thread.join();
    }
}

size_t BackgroundWorkers::running() {
    std::lock_guard guard(lock_);
    size_t count = 0;
    for (const Worker& worker : workers_) {
        if (!worker.ended->load()) ++count;
    }
    return count;
}

}  // namespace tandra
