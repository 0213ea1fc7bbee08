#pragma once
// The byte length of width x height x count pictures of 4 bytes a pixel, worked out in 64 bits
// with every product checked: a length that wraps, or passes the cap, is no length at all, so a
// caller's buffer can never be judged large enough by an overflowed product.

#include <cstdint>
#include <optional>

namespace tandra {

// 16384 x 16384 pixels, 4 bytes each: the largest picture the studio makes, once.
inline constexpr uint64_t largest_pixel_buffer = uint64_t{16384} * 16384 * 4;

std::optional<uint64_t> pixel_bytes(uint64_t width, uint64_t height, uint64_t count = 1,
                                    uint64_t cap = largest_pixel_buffer);

}  // namespace tandra
