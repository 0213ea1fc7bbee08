#pragma once
// One open of a device on a thread of its own, polled by the frame without waiting. An open that
// is given up (stuck in a driver, or its source switched to another device) is handed to the
// retired openers: its thread runs on until its driver call returns, its answer is dropped, and
// it is joined then, or when its owner goes, so no opener outlives the renderer that started it.

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "render/images/pictures/picture_threads.h"

namespace tandra::render {

// The thread a capture device is opened on.
inline constexpr std::string_view capture_open_thread = "tandra-capture-open";

template <typename Answer>
class OpenerThread {
  public:
    // None when the thread can't start (the open is then not made at all).
    static std::optional<OpenerThread> start(const ThreadStarter& starter, std::string name,
                                             std::function<Answer()> open) {
        auto state = std::make_shared<State>();
        auto thread = starter(std::move(name), [state, open = std::move(open)] {
            std::optional<Answer> answer;
            if (open) {
                answer = open();
            }
            std::lock_guard lock(state->mutex);
            state->answer = std::move(answer);
            state->finished = true;
        });
        OpenerThread opener;
        opener.state_ = std::move(state);
        if (thread) {
            opener.thread_ = std::move(*thread);
        } else {
            std::lock_guard lock(opener.state_->mutex);
            if (!opener.state_->answer) {
                return std::nullopt;
            }
        }
        return opener;
    }

    // The answer once there, taken once.
    std::optional<Answer> poll() {
        std::lock_guard lock(state_->mutex);
        return std::exchange(state_->answer, std::nullopt);
    }

    bool finished() const {
        std::lock_guard lock(state_->mutex);
        return state_->finished;
    }

  private:
    struct State {
        mutable std::mutex mutex;  // "opener answer"
        std::optional<Answer> answer;
        bool finished = false;
    };
    std::shared_ptr<State> state_;
    NamedThread thread_;  // joined when dropped
};

// Openers given up on, joined once finished; dropping the list joins the rest.
template <typename Answer>
class RetiredOpeners {
  public:
    void retire(OpenerThread<Answer> opener) {
        sweep();
        retired_.push_back(std::move(opener));
    }
    // Joins those whose thread is done.
    void sweep() {
        std::erase_if(retired_, [](const OpenerThread<Answer>& o) { return o.finished(); });
    }
    size_t running() const { return retired_.size(); }

  private:
    std::vector<OpenerThread<Answer>> retired_;
};

}  // namespace tandra::render
