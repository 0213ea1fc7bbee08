#pragma once
// The picture a plug-in layer shows while no frames flow: dark diagonal stripes 24 pixels wide.

#include <cstdint>
#include <optional>
#include <vector>

#include "render/sources/plugin_frames/frame_size.h"

namespace tandra::render::plugin_frames {

inline constexpr FrameSize default_placeholder_size{640, 360};

// The size asked for when the card can take it, else 640 x 360.
FrameSize placeholder_size(std::optional<FrameSize> wanted, uint32_t max_texture_dimension);

// RGBA bytes, rows top to bottom: (36, 36, 44, 255) where (x + y) / 24 is odd, else
// (27, 27, 33, 255).
std::vector<uint8_t> placeholder_pixels(FrameSize size);

}  // namespace tandra::render::plugin_frames
