#pragma once
// The frame sizes a plug-in may ask for: both sides from 1 to the card's largest 2-D texture,
// and width x height x 12 (three slots of four bytes a pixel) within a signed 64-bit number.
// A host's size is checked here before anything is allocated or mapped for it.

#include <cstdint>

namespace tandra::render::plugin_frames {

struct FrameSize {
    uint32_t width = 0;
    uint32_t height = 0;

    friend bool operator==(const FrameSize&, const FrameSize&) = default;
};

bool plugin_frame_size_fits(FrameSize size, uint32_t max_texture_dimension);

inline constexpr const char* frame_size_exceeds_text = "Its frame size exceeds this GPU's limits";

}  // namespace tandra::render::plugin_frames
