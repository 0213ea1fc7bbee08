#include "model/records/scenes/canvas.h"

#include <algorithm>

namespace tandra {

std::vector<FrameRateRepair> repair_frame_rates(std::vector<Canvas>& canvases) {
    const auto is_main = [](const Canvas& c) {
        return std::holds_alternative<canvas_roles::Main>(c.role);
    };
    // A broken main rate is itself mended to the default, which the others then follow.
    Rational main_rate = default_canvas_fps;
    if (auto main = std::ranges::find_if(canvases, is_main);
        main != canvases.end() && main->fps.den != 0) {
        main_rate = main->fps;
    }
    std::vector<FrameRateRepair> repairs;
    for (Canvas& canvas : canvases) {
        if (canvas.fps.den != 0) {
            continue;
        }
        const Rational to = is_main(canvas) ? default_canvas_fps : main_rate;
        repairs.push_back(FrameRateRepair{canvas.id, canvas.name, canvas.fps, to});
        canvas.fps = to;
    }
    return repairs;
}

}  // namespace tandra
