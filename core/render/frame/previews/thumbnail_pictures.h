#pragma once
// The built-in pictures a transition thumbnail plays between, made in main memory at the
// preview size: RGBA bytes, rows top to bottom, opaque.

#include <cstdint>
#include <vector>

namespace tandra::render::previews {

// A light disc left of centre over gold diagonal stripes.
std::vector<uint8_t> thumbnail_picture_a(uint32_t width, uint32_t height);
// A light rectangle right of centre over a gold grid on dark blue.
std::vector<uint8_t> thumbnail_picture_b(uint32_t width, uint32_t height);
// The stinger shown when a stinger is previewed without its frames: a gold diagonal band that
// sweeps across as the progress grows; transparent elsewhere.
std::vector<uint8_t> thumbnail_stinger_picture(uint32_t width, uint32_t height, double progress);

}  // namespace tandra::render::previews
