#include "render/sources/screen_capture/screen_demand.h"

namespace tandra::render {

ScreenDemand screen_demand(const ScreenDemandFacts& f) {
    if (f.watched || (f.viewed_alone && !f.requested) || f.keep_running_hidden ||
        (f.in_transition && !f.requested) || f.kept_by_renderer || f.drawn) {
        return ScreenDemand::full;
    }
    if (f.run_all || f.kept_live || f.requested) {
        return ScreenDemand::trickle;
    }
    return ScreenDemand::resting;
}

bool capture_requested(std::optional<std::chrono::steady_clock::time_point> requested,
                       std::optional<std::chrono::steady_clock::time_point> delivered,
                       std::chrono::steady_clock::time_point now) {
    using std::chrono::milliseconds;
    if (!requested || *requested > now || now - *requested >= milliseconds(250)) {
        return false;
    }
    return !delivered || (*delivered <= now && now - *delivered >= milliseconds(1000));
}

}  // namespace tandra::render
