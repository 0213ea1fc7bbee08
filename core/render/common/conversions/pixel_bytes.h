#pragma once
// Byte-level views of packed RGBA pixels (red, green, blue, alpha; rows without padding), and
// the fill of a solid picture. A pixel size below 4 has no alpha byte: its mask and plane are
// empty.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace tandra::render {

// One byte per whole pixel among the first `count`: 1 when its alpha (fourth byte) is not 0.
// Pixels are taken `pixel_size` bytes at a time; fewer whole pixels than `count` give a shorter
// mask.
std::vector<uint8_t> opaque_mask(std::span<const uint8_t> pixels, size_t pixel_size, size_t count);

// The fourth byte of every whole pixel, in order; a trailing partial pixel is ignored.
std::vector<uint8_t> alpha_plane(std::span<const uint8_t> pixels, size_t pixel_size);

// `pattern` repeated from its start until exactly `n` bytes are written; the last copy may be cut
// short. An empty pattern gives n zero bytes.
std::vector<uint8_t> repeat_bytes(std::span<const uint8_t> pattern, size_t n);

}  // namespace tandra::render
