#include "render/frame/frame_pass/scene_draw_times.h"

#include <fmt/format.h>

namespace tandra::render {

void TimedSceneServices::add_draw_time(const Uuid& scene, double ms) {
    inner_.add_draw_time(scene, ms);
    if (const auto* found = snapshot_.scenes.find(scene)) {
        times_[fmt::format("draw: {}", (*found)->name.text())] += ms;
    }
}

}  // namespace tandra::render
