#include "render/frame/source_frames/source_frames.h"

#include <fmt/format.h>

namespace tandra::render {

RenderResult<LaidOutScene> single_source_scene(const Uuid& source, uint32_t width,
                                               uint32_t height) {
    if (width == 0 || height == 0) {
        return render_failure(RenderError::Kind::Readback,
                              fmt::format("a source frame of {} x {} pixels has no picture to "
                                          "draw",
                                          width, height));
    }
    LaidOutScene scene;
    scene.width = width;
    scene.height = height;
    const double a = static_cast<double>(width) / height;
    PlacedLayer layer;
    layer.live_source = source;
    layer.corners = {LayoutPoint{0, 0}, LayoutPoint{a, 0}, LayoutPoint{a, 1}, LayoutPoint{0, 1}};
    scene.layers.push_back(layer);
    return scene;
}

RenderResult<std::vector<uint8_t>> render_source_frame(const SourceFramePorts& ports,
                                                       const Uuid& source, uint32_t width,
                                                       uint32_t height, bool nv12) {
    if (ports.note_use) {
        ports.note_use(source);
    }
    if (!ports.has_picture || !ports.has_picture(source)) {
        return render_failure(RenderError::Kind::Readback, "the source has no picture yet");
    }
    const LaidOutScene scene = TRY(single_source_scene(source, width, height));
    if (!ports.draw_and_read) {
        return std::vector<uint8_t>{};
    }
    return ports.draw_and_read(scene, width, height, nv12);
}

}  // namespace tandra::render
