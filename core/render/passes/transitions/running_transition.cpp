#include "render/passes/transitions/running_transition.h"

#include <algorithm>
#include <cmath>

#include "base/saturate.h"

namespace tandra::render {
namespace {

bool plays_with_length(const StingerPlayback& stinger) {
    return stinger.state == StingerState::Playing && stinger.length_known &&
           stinger.video_length_ms > 0;
}

}  // namespace

double stinger_progress(const StingerPlayback& stinger, int64_t now_ms) {
    if (!plays_with_length(stinger)) {
        return 0;
    }
    return std::clamp(static_cast<double>(saturating_sub(now_ms, stinger.video_start_ms)) /
                          stinger.video_length_ms,
                      0.0, 1.0);
}

double running_transition_progress(const RunningTransition& transition, int64_t now_ms) {
    const StingerPlayback& stinger = transition.stinger;
    if (stinger.state != StingerState::None) {
        return stinger_progress(stinger, now_ms);
    }
    const double length = transition.length_ms == 0 ? 1.0 : transition.length_ms;
    return std::clamp(static_cast<double>(saturating_sub(now_ms, transition.start_ms)) / length,
                      0.0, 1.0);
}

double transition_switch_fraction(const RunningTransition& transition) {
    const StingerPlayback& stinger = transition.stinger;
    if (stinger.state == StingerState::None) {
        return 0.5;
    }
    if (!stinger.length_known || !(stinger.video_length_ms > 0)) {
        return 1;
    }
    double point_ms = stinger.point.value;
    if (stinger.point.in_frames) {
        const double fps =
            std::isfinite(stinger.video_fps) && stinger.video_fps > 0 ? stinger.video_fps : 30.0;
        point_ms = stinger.point.value * 1000.0 / fps;
    }
    return std::clamp(point_ms / stinger.video_length_ms, 0.0, 1.0);
}

bool past_transition_point(const RunningTransition& transition, int64_t now_ms) {
    return plays_with_length(transition.stinger) &&
           stinger_progress(transition.stinger, now_ms) >= transition_switch_fraction(transition);
}

bool stinger_switched(const RunningTransition& transition, int64_t now_ms) {
    const StingerPlayback& stinger = transition.stinger;
    if (stinger.state == StingerState::None) {
        return true;
    }
    if (stinger.matte) {
        return stinger.state == StingerState::Playing;
    }
    if (!stinger.hold) {
        return true;
    }
    if (stinger.state != StingerState::Playing || !stinger.length_known) {
        return false;
    }
    return running_transition_progress(transition, now_ms) >=
           transition_switch_fraction(transition);
}

bool stinger_holds_outgoing(const RunningTransition& transition, int64_t now_ms) {
    const StingerPlayback& stinger = transition.stinger;
    if (stinger.state == StingerState::None || stinger.matte) {
        return true;
    }
    if (stinger.state != StingerState::Playing || !stinger.length_known) {
        return stinger.hold;
    }
    if (running_transition_progress(transition, now_ms) >= transition_switch_fraction(transition)) {
        return false;
    }
    return stinger.hold;
}

NeededPictures needed_pictures(const RunningTransition& transition, int64_t now_ms) {
    const StingerPlayback& stinger = transition.stinger;
    if (stinger.state == StingerState::None) {
        return {true, true};
    }
    if (stinger.matte) {
        return {true, stinger.state == StingerState::Playing};
    }
    if (stinger.hold && !past_transition_point(transition, now_ms)) {
        return {true, false};
    }
    return {false, true};
}

}  // namespace tandra::render
