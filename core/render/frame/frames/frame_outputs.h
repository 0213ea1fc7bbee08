#pragma once
// What a caller gets for one frame, split from the frame's byte blocks by its read-back layout.

#include <cstdint>
#include <optional>
#include <vector>

#include "render/frame/frames/frame_result.h"
#include "render/frame/frames/readback_layout.h"

namespace tandra::render {

using ByteBlock = std::vector<uint8_t>;

struct FrameOutputs {
    std::vector<ByteBlock> extras;
    std::optional<ByteBlock> preview;  // 4 bytes a pixel at the target size
    std::optional<ByteBlock> nv12;     // luma rows, then chroma rows
    std::optional<ByteBlock> rgba;     // the frame as drawn
    std::optional<ByteBlock> yuyv;
    FrameResult result;
};

// The blocks come in the layout's order (NV12, YUYV, RGBA, preview, extras); blocks beyond the
// layout are dropped.
FrameOutputs collect_frame_outputs(const ReadbackLayout& layout, std::vector<ByteBlock> blocks,
                                   const FrameResult& result);

}  // namespace tandra::render
