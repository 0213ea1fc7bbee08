#include "output/x264/x264_hang_watch.h"

#include <condition_variable>
#include <mutex>
#include <utility>

namespace tandra {

bool x264_writer_hung(uint64_t busy, uint64_t now_ms) {
    return busy != 0 && busy + static_cast<uint64_t>(x264_hang_limit.count()) < now_ms + 1;
}

void run_x264_hang_watch(std::stop_token stop, X264HangWatch watch) {
    std::mutex mutex;
    std::condition_variable_any wake;
    std::unique_lock lock(mutex);
    for (;;) {
        // Nothing notifies `wake`: the wait ends after a look's time, or at once on a stop.
        wake.wait_for(lock, stop, x264_watch_look, [] { return false; });
        if (stop.stop_requested()) {
            return;
        }
        const uint64_t busy = watch.writer_busy->load();
        if (x264_writer_hung(busy, watch.clock->now_ms())) {
            break;
        }
        watch.state->looks.fetch_add(1);
    }
    watch.state->hung.store(true);
    kill_through_pidfd(watch.process);
}

NamedThread start_x264_hang_watch(X264HangWatch watch) {
    return NamedThread("tandra-x264-watch", run_x264_hang_watch, std::move(watch));
}

}  // namespace tandra
