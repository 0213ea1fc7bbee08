#pragma once
// A drawn frame handed to its consumers: every copy and conversion they asked for is recorded
// into the frame's own encoder and the work is submitted once. The frame is then done (nothing
// comes back), queued for read-back under a frame number, or failed.

#include <cstdint>
#include <variant>

#include "gpu/owned.h"
#include "render/card/textures/gpu_picture.h"
#include "render/frame/frames/frame_outputs.h"
#include "render/frame/frames/frame_result.h"
#include "render/frame/frames/frame_road.h"
#include "render/frame/frames/frame_ticket.h"

namespace tandra::render {

inline constexpr std::string_view memory_handoff_reason =
    "pictures go to the encoder through memory on this system";

struct FrameOutputRequest {
    bool has_target_size = false;  // a copy at the target size (the preview) is wanted
    uint32_t target_width = 0;
    uint32_t target_height = 0;
    bool hand_off = false;  // encoders would take the frame on the card
    bool nv12 = false;
    bool rgba = false;
    bool yuyv = false;
};

struct DeliverDone {
    FrameResult result;
};
struct DeliverQueued {
    uint64_t frame_number = 0;
};
using DeliverResult = std::variant<DeliverDone, DeliverQueued, RenderError>;

// `encoder` is consumed: submitted, or dropped when nothing needs the frame. The preview copy is
// the frame itself at the canvas size, else the frame resampled to the target size.
DeliverResult deliver_frame(FrameRoad& road, gpu::Owned<WGPUCommandEncoder> encoder,
                            const GpuPicture& picture, FrameResult result, uint32_t width,
                            uint32_t height, const FrameOutputRequest& request,
                            FrameClock::time_point started);

// Delivers, then waits for the pixels when the frame was queued for read-back.
RenderResult<FrameOutputs> deliver_frame_and_wait(FrameRoad& road,
                                                  gpu::Owned<WGPUCommandEncoder> encoder,
                                                  const GpuPicture& picture, FrameResult result,
                                                  uint32_t width, uint32_t height,
                                                  const FrameOutputRequest& request,
                                                  FrameClock::time_point started);

// Delivers without waiting: the ticket the frame is collected by a tick later.
RenderResult<FrameTicket> queue_frame_ticket(FrameRoad& road,
                                             gpu::Owned<WGPUCommandEncoder> encoder,
                                             const GpuPicture& picture, FrameResult result,
                                             uint32_t width, uint32_t height,
                                             const FrameOutputRequest& request,
                                             FrameClock::time_point started);

}  // namespace tandra::render
