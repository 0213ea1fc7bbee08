#include "render/images/stills/picture_animation.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

namespace tandra::render {
namespace {

size_t frame_due(const PictureAnimation& animation) {
    const uint64_t total =
        std::accumulate(animation.durations.begin(), animation.durations.end(), uint64_t{0});
    if (total == 0) {
        return 0;
    }
    uint64_t t = animation.clock % total;
    size_t frame = 0;
    while (frame + 1 < animation.durations.size() && t >= animation.durations[frame]) {
        t -= animation.durations[frame];
        ++frame;
    }
    return frame;
}

}  // namespace

bool animated_picture_running(const PictureAnimations& animations) {
    return std::any_of(animations.begin(), animations.end(),
                       [](const auto& entry) { return entry.second.playing; });
}

AnimationStep advance_animation(PictureAnimation& animation, int64_t frame_time_ms, bool on_air) {
    const bool was_playing = animation.playing;
    if (on_air) {
        if (was_playing && animation.last_step) {
            const int64_t since = frame_time_ms - *animation.last_step;
            animation.clock += static_cast<uint64_t>(
                std::clamp<int64_t>(since < 1 ? 0 : since, 0, animation_step_limit_ms));
        }
        animation.last_step = frame_time_ms;
        animation.last_on_air = frame_time_ms;
    }
    animation.playing = animation.last_on_air &&
                        frame_time_ms - *animation.last_on_air < animation_step_limit_ms;
    const size_t due = frame_due(animation);
    const bool changed = due != animation.frame || (animation.playing && !was_playing);
    if (changed) {
        animation.frame = due;
    }
    return {changed, due};
}

std::string animated_picture_line(std::string_view path, const PictureAnimation& animation) {
    const uint64_t total =
        std::accumulate(animation.durations.begin(), animation.durations.end(), uint64_t{0});
    return fmt::format("picture: \"{}\" is animated: {} frames, {:.2f} s a loop, {}x{}; it plays "
                       "while it's on air\n",
                       path, animation.frames.size(), static_cast<double>(total) / 1000.0,
                       animation.width, animation.height);
}

std::string unplayable_picture_line(std::string_view path, std::string_view error) {
    return fmt::format("picture: \"{}\" has frames it can't play ({}); it shows its first\n", path,
                       error);
}

}  // namespace tandra::render
