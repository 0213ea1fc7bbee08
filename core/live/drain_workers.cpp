#include "live/drain_workers.h"

#include <cstdio>
#include <system_error>

#include "base/thread.h"

namespace tandra::live {

DrainWorkers::~DrainWorkers() { (void)close(std::chrono::seconds(10)); }

void DrainWorkers::reap_ended() {
    std::vector<Worker> ended;
    {
        std::lock_guard workers(workers_lock_);
        std::lock_guard ends(ends_->lock);
        std::erase_if(workers_, [&](Worker& worker) {
            if (!*worker.done) {
                return false;
            }
            ended.push_back(std::move(worker));
            return true;
        });
    }
    // Their bodies have returned: each join is immediate (the jthreads join as they go).
}

bool DrainWorkers::start(std::function<void(std::stop_token)> body) {
    reap_ended();
    auto done = std::make_shared<bool>(false);
    {
        std::lock_guard ends(ends_->lock);
        ++ends_->running;
    }
    try {
        std::jthread thread([ends = ends_, done, body = std::move(body)](std::stop_token stop) {
            set_current_thread_name("tandra-live-drain");
            body(std::move(stop));
            std::lock_guard lock(ends->lock);
            *done = true;
            --ends->running;
            ends->ended.notify_all();
        });
        std::lock_guard workers(workers_lock_);
        workers_.push_back(Worker{std::move(done), std::move(thread)});
        return true;
    } catch (const std::system_error&) {
        std::lock_guard ends(ends_->lock);
        --ends_->running;
        return false;
    }
}

bool DrainWorkers::close(std::chrono::milliseconds bound) {
    std::vector<Worker> taken;
    {
        std::lock_guard workers(workers_lock_);
        taken = std::move(workers_);
        workers_.clear();
    }
    for (Worker& worker : taken) {
        worker.thread.request_stop();
    }
    bool all_ended = false;
    {
        std::unique_lock lock(ends_->lock);
        all_ended = ends_->ended.wait_for(lock, bound, [&] { return ends_->running == 0; });
        if (!all_ended) {
            for (Worker& worker : taken) {
                if (!*worker.done) {
                    worker.thread.detach();
                }
            }
        }
    }
    if (!all_ended) {
        std::fputs("[tandra-live] a tandra-live-drain worker didn't end in time; left to finish\n",
                   stderr);
    }
    return all_ended;  // the ended ones join as `taken` goes
}

size_t DrainWorkers::running() const {
    std::lock_guard lock(ends_->lock);
    return ends_->running;
}

}  // namespace tandra::live
