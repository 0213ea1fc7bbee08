#pragma once
// Where the present pass puts the frame: the integers its shader needs, worked out on the CPU
// once a frame from the view and the frame's size. Copies are exact; scaling follows the raster
// engine's bilinear fetch in 16.16 fixed point (the front end draws the same preview itself when
// presenting fails), so the per-row source positions are given as a table.

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "render/card/presenters/present_records.h"

namespace tandra::present {

enum class PresentMode : uint32_t { None = 0, Copy = 1, CopyCovered = 2, Scale = 3 };

struct PresentLayout {
    PresentMode mode = PresentMode::None;
    std::array<int32_t, 4> rect{0, 0, 0, 0};  // x, y, width, height in surface pixels
    std::array<float, 4> covers{0, 0, 0, 0};  // left, top, right, bottom relative to rect
    std::array<int32_t, 2> at{0, 0};
    std::array<int32_t, 4> spans{0, 0, 0, 0};
    std::array<int32_t, 4> fx{0, 0, 0, 0};
    int32_t fdx = 0;
    std::vector<int32_t> fy;  // one per row of rect, in the scaled mode only
};

// Saturating: NaN gives 0, values past the ends of i32 its nearest end.
int32_t saturating_i32(double value);

// None: the frame is not drawn (no frame, draw 0, or nothing of it inside the window).
std::optional<PresentLayout> layout_present(const PresentView& view, uint32_t frame_width,
                                            uint32_t frame_height);

// The shader's uniform block, 112 bytes as WGSL lays it out.
struct PresentUniforms {
    uint32_t size[2];
    uint32_t mode;
    uint32_t overlay;
    int32_t rect[4];
    float covers[4];
    int32_t at[2];
    uint32_t src[2];
    int32_t spans[4];
    int32_t fx[4];
    int32_t fdx;
    uint32_t underlay;
    int32_t pad[2];
};
static_assert(sizeof(PresentUniforms) == 112);

PresentUniforms present_uniforms(const PresentView& view,
                                 const std::optional<PresentLayout>& layout, uint32_t frame_width,
                                 uint32_t frame_height, bool overlay, bool underlay);

// The row table's entries: the layout's rows, or one 0 (the binding is never empty).
std::vector<int32_t> present_rows(const std::optional<PresentLayout>& layout);

// The row table's capacity for `rows` entries once `current` no longer holds them: at least 256
// bytes, else the next power of two of 4 bytes a row; `current` when it is big enough.
uint64_t present_rows_capacity(uint64_t current, uint64_t rows);

}  // namespace tandra::present
