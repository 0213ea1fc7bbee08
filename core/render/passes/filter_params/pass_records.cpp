#include "render/passes/filter_params/pass_records.h"

namespace tandra::render {
namespace {

float side(uint32_t size) {
    return static_cast<float>(size == 0 ? 1u : size);
}

FilterParams halo(PassMode mode, uint32_t width, uint32_t height, int8_t alpha_kind,
                  std::array<float, 2> offset, std::array<float, 4> colour) {
    FilterParams p = pass_base(mode, width, height, alpha_kind);
    p.b = {offset[0] / side(width), offset[1] / side(height), 0, 0};
    p.c = colour;
    return p;
}

}  // namespace

FilterParams pass_base(PassMode mode, uint32_t width, uint32_t height, int8_t alpha_kind) {
    FilterParams p;
    p.a = {static_cast<float>(mode), static_cast<float>(alpha_kind), 1.0f / side(width),
           1.0f / side(height)};
    p.d[0] = 1;
    p.m0 = {1, 0, 0, 0};
    p.m1 = {0, 1, 0, 0};
    p.m2 = {0, 0, 1, 0};
    p.m3 = {0, 0, 0, 1};
    return p;
}

FilterParams copy_params(uint32_t width, uint32_t height, int8_t alpha_kind) {
    return pass_base(PassMode::color_correct, width, height, alpha_kind);
}

FilterParams pad_margin_params(uint32_t width, uint32_t height, int8_t alpha_kind, float margin) {
    FilterParams p = pass_base(PassMode::pad_copy, width, height, alpha_kind);
    const float w = side(width);
    const float h = side(height);
    p.b = {margin / (w + 2 * margin), margin / (h + 2 * margin), (w + 2 * margin) / w,
           (h + 2 * margin) / h};
    return p;
}

FilterParams window_copy_params(uint32_t width, uint32_t height, int8_t alpha_kind, int32_t x,
                                int32_t y, uint32_t window_width, uint32_t window_height) {
    FilterParams p = pass_base(PassMode::pad_copy, width, height, alpha_kind);
    // A window of no size divides as one pixel, like the input's own sides.
    const float ww = side(window_width);
    const float wh = side(window_height);
    p.b = {-static_cast<float>(x) / ww, -static_cast<float>(y) / wh, ww / side(width),
           wh / side(height)};
    return p;
}

FilterParams pad_to_params(uint32_t width, uint32_t height, int8_t alpha_kind,
                           uint32_t target_width, uint32_t target_height) {
    FilterParams p = pass_base(PassMode::pad_copy, width, height, alpha_kind);
    p.b = {0, 0, static_cast<float>(target_width) / side(width),
           static_cast<float>(target_height) / side(height)};
    return p;
}

FilterParams plain_halo_params(uint32_t width, uint32_t height, int8_t alpha_kind,
                               std::array<float, 2> offset, std::array<float, 4> colour) {
    return halo(PassMode::with_halo, width, height, alpha_kind, offset, colour);
}

FilterParams plain_inner_halo_params(uint32_t width, uint32_t height, int8_t alpha_kind,
                                     std::array<float, 2> offset, std::array<float, 4> colour) {
    return halo(PassMode::inner_halo, width, height, alpha_kind, offset, colour);
}

FilterParams erode_params(uint32_t width, uint32_t height, int8_t alpha_kind,
                          std::array<float, 2> step, float radius) {
    FilterParams p = pass_base(PassMode::erode, width, height, alpha_kind);
    p.a[1] = 1;
    p.b = {step[0], step[1], 0, radius > 0 ? radius : 0};
    return p;
}

FilterParams uncovered_params(uint32_t width, uint32_t height, int8_t alpha_kind) {
    return pass_base(PassMode::uncovered, width, height, alpha_kind);
}

}  // namespace tandra::render
