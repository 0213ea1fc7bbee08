#pragma once
// Work a clip wall hands to its worker (opening a clip, decoding its sound): one result back
// through a one-shot channel that the frame thread polls without waiting. The worker belongs to
// what asks (a player, a wall's sound) and is joined when that goes; a result nobody waits for any
// more is dropped.

#include <utility>
#include <variant>

#include "base/channel.h"
#include "base/latest_job_worker.h"

namespace tandra::render::clip_walls {

struct JobPending {};
struct JobGone {};  // the thread ended without sending

template <typename T>
class OneShotJob {
  public:
    explicit OneShotJob(Receiver<T> result) : result_(std::move(result)) {}

    // Pending, the result (once), or gone.
    std::variant<JobPending, T, JobGone> poll() {
        auto got = result_.try_recv();
        if (got) {
            return std::move(*got);
        }
        if (got.error() == RecvError::Empty) {
            return JobPending{};
        }
        return JobGone{};
    }

  private:
    Receiver<T> result_;
};

// Hands `work` to `worker`: run now, or next when the worker is busy. A job the worker drops
// unrun, or could not start a thread for, is gone at its next poll.
template <typename T, typename Work>
OneShotJob<T> start_one_shot_job(LatestJobWorker<T>& worker, Work work) {
    auto [sender, receiver] = make_channel<T>(1);
    (void)worker.submit(std::move(work), std::move(sender));
    return OneShotJob<T>(std::move(receiver));
}

}  // namespace tandra::render::clip_walls
