#include "chat/workers/stoppable_wait.h"

#include <algorithm>
#include <thread>

namespace tandra::chat {

void wait_or_stop(const StopFlag& stop, std::chrono::milliseconds wait,
                  std::chrono::milliseconds step) {
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline || stop_requested(stop)) {
            return;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(step, deadline - now));
    }
}

WorkerPause sleeping_pause(std::chrono::milliseconds step) {
    return [step](const StopFlag& stop, std::chrono::milliseconds wait) {
        wait_or_stop(stop, wait, step);
    };
}

}  // namespace tandra::chat
