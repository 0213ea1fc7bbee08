#pragma once
// A worker for jobs that take long (opening a file or a capture, decoding a sound), owned by what
// asks for them: one job runs at a time on a named thread and at most one more waits, the latest
// asked for; an earlier waiting job is dropped unrun, its reply channel closed unsent. Each job's
// result goes on the channel it was given without waiting for room, so a reply nobody reads any
// more is dropped. Dropping the worker drops the waiting job and joins the running one: no job
// outlives its owner or writes into it afterwards.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stop_token>
#include <string>
#include <system_error>
#include <utility>

#include "base/channel.h"
#include "base/thread.h"

namespace tandra {

template <typename Result>
class LatestJobWorker {
  public:
    explicit LatestJobWorker(std::string thread_name) : thread_name_(std::move(thread_name)) {}

    LatestJobWorker(LatestJobWorker&&) noexcept = default;
    // Joins this worker's running job first (its waiting one is dropped).
    LatestJobWorker& operator=(LatestJobWorker&&) noexcept = default;

    // Runs `work` now when no job runs, else keeps it as the waiting job. False when no thread
    // could be started: the reply channel then closes unsent.
    bool submit(std::function<Result()> work, Sender<Result> reply) {
        Job job{std::move(work), std::move(reply)};
        {
            std::lock_guard lock(state_->mutex);
            if (state_->running) {
                state_->waiting = std::move(job);
                return true;
            }
            state_->running = true;
        }
        try {
            // The thread this replaces has ended its loop already: the join is short.
            thread_ = NamedThread(thread_name_, &LatestJobWorker::run, state_, std::move(job));
            return true;
        } catch (const std::system_error&) {
            std::lock_guard lock(state_->mutex);
            state_->running = false;
            return false;
        }
    }

    // Whether a job runs or waits.
    bool busy() const {
        std::lock_guard lock(state_->mutex);
        return state_->running;
    }

  private:
    struct Job {
        std::function<Result()> work;
        Sender<Result> reply;
    };
    struct State {
        mutable std::mutex mutex;  // "latest job"
        bool running = false;
        std::optional<Job> waiting;
    };

    static void run(std::stop_token stop, std::shared_ptr<State> state, Job job) {
        for (;;) {
            // A refused send hands the result back inside its error, dropped with it.
            (void)job.reply.try_send(job.work());
            std::optional<Job> next;
            {
                std::lock_guard lock(state->mutex);
                if (stop.stop_requested() || !state->waiting) {
                    state->running = false;
                    return;
                }
                next = std::exchange(state->waiting, std::nullopt);
            }
            job = std::move(*next);
        }
    }

    std::string thread_name_;
    std::shared_ptr<State> state_ = std::make_shared<State>();
    NamedThread thread_;  // declared last: stopped and joined before the rest goes
};

}  // namespace tandra
