#pragma once
// Work a present thread hands to the device's own thread: on the OpenGL ES back end a device
// used from another thread is lost, so the present thread's calls on the surface and the device
// run when the owner serves them (once a tick), while the present thread waits for them. Closing
// refuses what is waiting and all that comes later, so an owner about to wait for the present
// thread never has it waiting for the owner. Frames the present thread lets go are kept for the
// owner to release on its thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

#include "render/card/presenters/present_shared.h"

namespace tandra::present {

class DeviceErrands {
  public:
    // The present thread: runs `work` on the owner's thread and waits for it; false when closed.
    bool run(const std::function<void()>& work);
    // The owner: runs the waiting work, then releases the frames let go.
    void serve();
    // The owner, having handed a frame: runs the work that comes for it until `ended` (asked
    // under the errands' lock and whenever the thread ends a step), so that the frame is shown
    // before the owner goes on; at most `limit` (a thread that never comes), or until closed.
    void serve_until(const std::function<bool()>& ended, std::chrono::milliseconds limit);
    // The present thread: a step ended; an owner in `serve_until` looks again.
    void step_ended();
    void close();
    // After the present thread was waited for: the frames it let go are released here, on the
    // owner's thread; when it had not ended, those it lets go later are never released (the
    // owner may be gone by then, and no other thread may release them).
    void finish(bool thread_ended);
    void let_go(std::optional<PresentFrame> frame);

  private:
    struct Errand {
        const std::function<void()>* work = nullptr;
        bool done = false;
    };
    std::mutex lock_;
    std::condition_variable done_;
    std::condition_variable posted_;  // work came, or a step ended
    std::deque<Errand*> waiting_;
    std::vector<PresentFrame> let_go_;
    bool closed_ = false;
    bool abandoned_ = false;
};

}  // namespace tandra::present
