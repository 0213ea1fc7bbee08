#include "render/generated/chat_overlay/settings/overlay_scale.h"

#include <algorithm>

#include "model/state/model_queries.h"

namespace tandra::chat_overlay {

double overlay_scale(const ModelState& state) {
    const Canvas* canvas = main_canvas(state);
    if (canvas == nullptr) {
        return 1.0;
    }
    double h = canvas->resolution.height == 0 ? 1.0 : canvas->resolution.height;
    double r = canvas->reference_height_px == 0 ? 1.0 : canvas->reference_height_px;
    return std::clamp(h / r, 0.25, 4.0);
}

double overlay_base_length(const ModelState& state) {
    const Canvas* canvas = main_canvas(state);
    double reference = canvas != nullptr ? canvas->reference_height_px : 1080.0;
    return reference * overlay_scale(state);
}

}  // namespace tandra::chat_overlay
