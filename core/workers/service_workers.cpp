#include "workers/service_workers.h"

#include <chrono>
#include <utility>

namespace tandra {

int64_t wall_clock_ms() {
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    const int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(since).count();
    return ms < 0 ? 0 : ms;
}

void run_stream_info_events(std::stop_token stop, const FollowStreamInfo& follow,
                            const std::function<void(int64_t last_event_ms)>& stamp,
                            const std::function<void()>& finished, const WorkerLog& log) {
    std::optional<std::string> error = follow(std::move(stop), [&] { stamp(wall_clock_ms()); });
    if (error) {
        log("tandra: following Orbisk's stream info stopped (" + *error +
            "); following again shortly");
    }
    finished();
}

void run_youtube_grant_end(const std::function<std::optional<std::string>()>& revoke,
                           const WorkerLog& log) {
    if (std::optional<std::string> error = revoke()) {
        log("tandra: YouTube: couldn't end the grant at Google (" + *error +
            "); it can be removed at " + google_permissions_page);
    }
}

}  // namespace tandra
