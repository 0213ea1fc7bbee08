#include "live/drain_workers.h"

#include <cstdio>
#include <system_error>
#include <thread>

#include "base/thread.h"
#include "live/live_control.h"

namespace tandra::live {

DrainClock steady_drain_clock() {
    return {[] { return std::chrono::steady_clock::now(); },
            [](std::chrono::milliseconds span) { std::this_thread::sleep_for(span); }};
}

void run_drain(const DrainJob& job, const DrainClock& clock, std::stop_token stop,
               const std::function<void(std::string_view)>& log) {
    const auto deadline = clock.now() + std::chrono::seconds(job.delay_secs) + drain_grace;
    bool cut = false;
    while (!job.ended()) {
        const bool past = clock.now() >= deadline;
        // Asked to stop (the control closes), or still running past its delay: it is ended now.
        if (!cut && (stop.stop_requested() || past)) {
            job.cut_short();
            cut = true;
            continue;
        }
        if (past) {
            break;  // cut short and still not ended past its time: given up
        }
        clock.sleep(drain_look);
    }
    log("[tandra-live] " + job.name + ": the delay played out; the stream has ended\n");
    if (job.end_notice) {
        job.end_notice();
    }
    if (job.take_off_list()) {
        set_live_flag(false);
    }
}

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
