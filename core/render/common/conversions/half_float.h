#pragma once
// 32-bit floats as IEEE 754 binary16, the packing of effect parameter blocks. Half subnormals
// flush to zero, values beyond the largest finite half (infinities too) saturate to +-65504,
// every NaN becomes the positive quiet NaN 0x7E00, and the rest rounds half to even.

#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

uint16_t half_float(float v);

// Two bytes per value, low byte first, in order.
std::vector<uint8_t> half_float_bytes(std::span<const float> values);

}  // namespace tandra::render
