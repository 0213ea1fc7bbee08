#pragma once
// What a request for transition pack frames may ask, checked before anything is rendered. The
// caller sized its buffer from its own width, height and count, so a size or count outside the
// limits is refused rather than changed: a changed size would write rows the caller did not make
// room for.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "base/error.h"

namespace tandra::render::previews {

inline constexpr uint32_t max_pack_side = 4096;
inline constexpr size_t max_pack_frames = 64;

// Which of the two pictures were given: 0 both, 1 only the "to" picture, 2 only the "from".
enum class PackMode : uint32_t { both = 0, only_to = 1, only_from = 2 };

struct PackFramesRequest {
    uint32_t width = 0;
    uint32_t height = 0;
    size_t frames = 0;  // progress values
    std::optional<std::span<const uint8_t>> from;
    std::optional<std::span<const uint8_t>> to;
    // The caller's output buffer; none when the frames are only handed back.
    std::optional<size_t> buffer_bytes;
};

struct PackFramesPlan {
    uint32_t width = 0;
    uint32_t height = 0;
    size_t frames = 0;
    size_t frame_bytes = 0;  // width x height x 4
    size_t total_bytes = 0;  // frame_bytes x frames
    PackMode mode = PackMode::both;
};

// Refuses (every refusal is a bad argument): a side of 0 or above 4096; no progress values or
// more than 64; neither picture, or a picture shorter than width x height x 4 ("pack_frames
// needs a picture of the size given"); a buffer shorter than every frame.
Result<PackFramesPlan> plan_pack_frames(const PackFramesRequest& request);

}  // namespace tandra::render::previews
