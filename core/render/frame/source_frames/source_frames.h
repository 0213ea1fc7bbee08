#pragma once
// A per-source recording or network output needs one live source's picture alone, at its own
// size, every tick. The source is laid out as the only layer of a frame of that size, filling it,
// drawn and read back as NV12 or as 4-byte pixels.

#include <cstdint>
#include <functional>
#include <vector>

#include "base/uuid.h"
#include "render/composition/layout/laid_out_scene.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

// The one-layer frame: the canvas (width / height, 1) in layout units, the source's layer
// covering it with its whole picture, plain tint, depth and shade, no blur, no look. A side of
// 0 is refused: the layer's aspect would divide by it.
RenderResult<LaidOutScene> single_source_scene(const Uuid& source, uint32_t width, uint32_t height);

// What drawing a source alone asks of the renderer.
struct SourceFramePorts {
    std::function<void(const Uuid& source)> note_use;  // used off the program, now
    std::function<bool(const Uuid& source)> has_picture;
    // Draws the scene into a target of width × height and reads it back as asked.
    std::function<RenderResult<std::vector<uint8_t>>(const LaidOutScene& scene, uint32_t width,
                                                     uint32_t height, bool nv12)>
        draw_and_read;
};

// "the source has no picture yet" when its live record holds none; the use is noted either way.
RenderResult<std::vector<uint8_t>> render_source_frame(const SourceFramePorts& ports,
                                                       const Uuid& source, uint32_t width,
                                                       uint32_t height, bool nv12);

}  // namespace tandra::render
