#include "output/stream/push/push_connect.h"

#include <system_error>
#include <thread>
#include <utility>

#include "base/thread.h"
#include "output/stream/trace/connect_progress.h"

namespace tandra::output::stream {

std::optional<std::thread> start_connect_thread(StreamOpening opening,
                                                Sender<OpeningResult> result) {
    try {
        return std::thread([opening = std::move(opening), result = std::move(result)]() mutable {
            set_current_thread_name("tandra-out-connect");
            std::optional<ThreadLogListenerGuard> listener;
            if (opening.progress) {
                listener.emplace(connect_log_listener(opening.progress));
            }
            OpeningResult opened = open_stream_output(std::move(opening));
            (void)result.try_send(std::move(opened));  // a push that gave up is gone
        });
    } catch (const std::system_error&) {
        return std::nullopt;
    }
}

}  // namespace tandra::output::stream
