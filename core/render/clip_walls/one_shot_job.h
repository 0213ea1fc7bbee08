#pragma once
// Work a clip wall hands to a thread of its own (opening a clip, decoding its sound): one result
// back through a one-shot channel that the frame thread polls without waiting. The thread is
// left to finish on its own; a result nobody waits for any more is dropped.

#include <string>
#include <thread>
#include <utility>
#include <variant>

#include "base/channel.h"
#include "base/thread.h"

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

// Runs `work` on a new thread named `name`.
template <typename T, typename Work>
OneShotJob<T> start_one_shot_job(std::string name, Work work) {
    auto [sender, receiver] = make_channel<T>(1);
    std::thread([name = std::move(name), work = std::move(work), sender = std::move(sender)]() mutable {
        set_current_thread_name(name);
        (void)sender.try_send(work());
    }).detach();
    return OneShotJob<T>(std::move(receiver));
}

}  // namespace tandra::render::clip_walls
