#include "live/live_canvas.h"

#include <algorithm>

#include "model/state/model_queries.h"

namespace tandra::live {

Result<LiveCanvasInfo> live_canvas_info(const ModelState& state, bool vertical) {
    const Canvas* main = main_canvas(state);
    if (main == nullptr) {
        return fail("no canvas");
    }
    const Canvas* canvas = main;
    if (vertical) {
        canvas = active_vertical_canvas(state);
        if (canvas == nullptr) {
            return fail(vertical_canvas_off_text);
        }
    }
    LiveCanvasInfo info;
    info.width = std::max(canvas->resolution.width, 1u);
    info.height = std::max(canvas->resolution.height, 1u);
    info.fps_num = std::max(canvas->fps.num, 1u);
    info.fps_den = std::max(canvas->fps.den, 1u);
    // main rate / this rate = (mn / md) / (cn / cd)
    const uint64_t main_num = uint64_t{std::max(main->fps.num, 1u)} * info.fps_den;
    const uint64_t this_num = uint64_t{info.fps_num} * std::max(main->fps.den, 1u);
    info.frame_step = static_cast<uint32_t>(std::max<uint64_t>(main_num / this_num, 1));
    return info;
}

}  // namespace tandra::live
