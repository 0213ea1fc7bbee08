#pragma once
// Animated pictures step with the frame clock while on air, and the frame due is written over the
// still picture's pixels. A still made smaller than its picture (for lack of room on the card)
// keeps its first frame.

#include <cstdint>

#include "gpu/device.h"
#include "render/images/picture_store/picture_stores.h"
#include "render/images/stills/animation_updates.h"

namespace tandra::render {

// Returns how many frames were written to the card.
size_t step_animations(gpu::Device& device, const PictureStores& stores,
                       PictureAnimations& animations, const PicturePaths& image_files_on_air,
                       int64_t frame_time_ms);

}  // namespace tandra::render
