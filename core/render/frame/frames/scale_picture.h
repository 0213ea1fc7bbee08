#pragma once
// A drawn picture resampled on the card to another size (a preview or an output smaller than
// its canvas). A large reduction goes through integer halvings first, so that each step reads
// at most about four texels a pixel and the result doesn't shimmer.

#include <cstdint>
#include <vector>

#include "gpu/binding_abi.h"
#include "render/card/textures/gpu_picture.h"
#include "render/frame/frames/frame_road.h"

namespace tandra::render {

struct ScaleStep {
    uint32_t width = 0;
    uint32_t height = 0;
    friend bool operator==(const ScaleStep&, const ScaleStep&) = default;
};

// The sizes drawn in order: halvings while the size is at least four times the target on both
// sides, then the target (each side at least 1).
std::vector<ScaleStep> scale_steps(uint32_t from_width, uint32_t from_height, uint32_t to_width,
                                   uint32_t to_height);

// Records the steps into `encoder` (textures labelled "scaled" from the road's pool, one bind
// group each) and returns the new picture, premultiplied like its input; the input is left as it
// is. The picture is the pool's again after the next submission.
RenderResult<GpuPicture> scale_picture(FrameRoad& road, WGPUCommandEncoder encoder,
                                       const GpuPicture& picture, uint32_t from_width,
                                       uint32_t from_height, uint32_t to_width, uint32_t to_height);

}  // namespace tandra::render
