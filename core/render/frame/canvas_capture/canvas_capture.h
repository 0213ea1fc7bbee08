#pragma once
// Composed pictures turned into bytes in memory, for callers that need a frame's pixels on the
// processor: one synchronous read-back of several pictures, and a canvas composed once and read
// back. Both block until the card has copied the pictures out.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "base/uuid.h"
#include "render/frame/frames/composed_frame.h"
#include "render/frame/frames/frame_outputs.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

struct PictureToRead {
    GpuPicture picture;
    uint32_t width = 0;
    uint32_t height = 0;
};

struct PicturesRead {
    std::vector<ByteBlock> pictures;  // 4 bytes a pixel, rows packed, in the order asked
    FrameResult result;
};

// One submission of `encoder` copying every picture out, then the wait for all of them.
RenderResult<PicturesRead> read_back_pictures(FrameRoad& road,
                                              gpu::Owned<WGPUCommandEncoder> encoder,
                                              const std::vector<PictureToRead>& pictures,
                                              FrameClock::time_point submitted,
                                              const FrameResult& result);

// Composes the canvas at width x height for the frame time (none: the clock's own).
using ComposeCanvas = std::function<RenderResult<ComposedFrame>(
    const Uuid& canvas, std::optional<int64_t> frame_time, uint32_t width, uint32_t height)>;

struct CanvasBytes {
    ByteBlock bytes;
    FrameResult result;
};

RenderResult<CanvasBytes> render_canvas_to_memory(FrameRoad& road, const ComposeCanvas& compose,
                                                  const Uuid& canvas, uint32_t width,
                                                  uint32_t height,
                                                  std::optional<int64_t> frame_time = {});

// The canvas composed at the clock's own time and read back.
RenderResult<CanvasBytes> render_canvas_bytes(FrameRoad& road, const ComposeCanvas& compose,
                                              const Uuid& canvas, uint32_t width, uint32_t height);

}  // namespace tandra::render
