#pragma once
// One bilinear draw from a 4K canvas to a small preview skips most pixels and shimmers: the
// picture is halved while both sides stay at least four times the asked size, and the last step
// is drawn straight at the asked size. Intermediate targets come from the renderer's pool, so a
// steady output size makes no new textures after its first frame.

#include <cstdint>
#include <vector>

#include "render/card/textures/gpu_picture.h"
#include "render/passes/filter_passes/pass_target.h"
#include "render/passes/layer_lists/draw_layer_list.h"

namespace tandra::render {

// The size of every step, the last one the target's.
std::vector<PassSize> downscale_steps(uint32_t width, uint32_t height, uint32_t target_width,
                                      uint32_t target_height);

// `source` holds premultiplied colour. The result is exactly target width x target height
// ("scaled", from the pool), drawn as the frame's output copies are (scale_picture.h); null only
// when the card refuses a target, which sets the drawer's out-of-room flag.
GpuPicture downscale_in_steps(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                              const GpuPicture& source, uint32_t width, uint32_t height,
                              uint32_t target_width, uint32_t target_height);

}  // namespace tandra::render
