#pragma once
// Which outputs a frame's read-back holds, so that its byte blocks can be split: NV12 (luma then
// chroma in one block), YUYV, RGBA, the preview, then the extra outputs, each only when asked.

#include <cstdint>

namespace tandra::render {

struct ReadbackLayout {
    uint64_t extra_count = 0;
    bool has_nv12 = false;
    bool has_yuyv = false;
    bool has_rgba = false;
    bool has_preview = false;

    friend bool operator==(const ReadbackLayout&, const ReadbackLayout&) = default;
};

}  // namespace tandra::render
