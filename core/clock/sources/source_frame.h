#pragma once
// A source slot's current picture as the renderer answers for it: as a decoder made it or as a
// block of BGRA pixels, with its sequence number in the slot.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

#include "base/uuid.h"

namespace tandra::clock {

// A picture as a decoder made it: its first plane is `line_size` bytes a row.
struct DecodedSourcePicture {
    std::shared_ptr<const void> picture;
    const uint8_t* first_plane = nullptr;
    uint64_t line_size = 0;
    uint32_t width = 0;
    uint32_t height = 0;
    bool two_byte_samples = false;  // each sample of the plane takes two bytes
    // An RGBA copy of the picture at a size (rows of width x 4 bytes), made on request; none
    // when the producer cannot make one.
    std::function<std::shared_ptr<const std::vector<uint8_t>>(uint32_t width, uint32_t height)>
        rgba_at;
};

// A block of BGRA pixels with no gap between rows (RGBA with `red_first`).
struct BgraSourcePicture {
    std::shared_ptr<const std::vector<uint8_t>> pixels;
    uint32_t width = 0;
    uint32_t height = 0;
    bool red_first = false;
};

// A source slot's current picture and its sequence number there.
struct SourceFrame {
    std::variant<DecodedSourcePicture, BgraSourcePicture> picture;
    uint64_t sequence = 0;
};

// The shared handle of the frame's picture.
std::shared_ptr<const void> frame_identity(const SourceFrame& frame);

// The renderer's answers about one source slot.
class SourceFrameQueries {
  public:
    virtual ~SourceFrameQueries() = default;
    virtual std::optional<SourceFrame> current_frame(const Uuid& source) const = 0;
    // Non-zero, and changed with every new picture the slot receives; 0 without a picture.
    virtual uint64_t picture_marker(const Uuid& source) const = 0;
};

}  // namespace tandra::clock
