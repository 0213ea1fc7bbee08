#include "answers/replies/platform_canvas.h"

namespace tandra {

json::Value platform_canvases_to_json(std::span<const PlatformCanvas> canvases) {
    json::Array out;
    out.reserve(canvases.size());
    for (PlatformCanvas canvas : canvases) {
        out.emplace_back(canvas == PlatformCanvas::vertical ? "vertical" : "main");
    }
    return json::Value(std::move(out));
}

}  // namespace tandra
