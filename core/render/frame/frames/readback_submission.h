#pragma once
// The one submission of a frame whose pixels come back: the copies of its outputs into mappable
// buffers are recorded into the frame's encoder, the work is submitted, the mappings are asked
// for and the frame joins the ring of frames in flight.

#include <cstdint>
#include <string_view>
#include <vector>

#include "gpu/owned.h"
#include "render/card/textures/gpu_picture.h"
#include "render/frame/frames/frame_result.h"
#include "render/frame/frames/frame_road.h"
#include "render/frame/frames/readback_layout.h"

namespace tandra::render {

// One plane of an output: width x height of the picture, bytes per pixel of its format.
struct ReadbackSource {
    GpuPicture picture;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t bytes_per_pixel = 4;
};
using ReadbackRequest = std::vector<std::vector<ReadbackSource>>;  // outputs of planes

// The frame number it was queued under. A full ring refuses the frame with "too many frames in
// flight" before anything is submitted, leaving the ring as it was.
RenderResult<uint64_t> submit_readback(FrameRoad& road, gpu::Owned<WGPUCommandEncoder> encoder,
                                       const ReadbackRequest& outputs,
                                       FrameClock::time_point started, const FrameResult& result,
                                       std::string_view label, const ReadbackLayout& layout);

// Submits nothing new but marks where the frame's work ends, for frames without read-back.
WGPUFuture submit_work_done_marker(FrameRoad& road);

}  // namespace tandra::render
