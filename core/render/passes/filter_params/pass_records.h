#pragma once
// Parameter records of the filter program's passes that read no filter settings. Each writes
// the common part (mode, how the input stores alpha, one input texel) and its own fields; every
// field not named is 0, apart from the identity colour matrix and a gamma exponent d.x of 1.

#include <array>
#include <cstdint>

#include "render/card/shaders/filter_program.h"

namespace tandra::render {

// The filter program's branches by their number in `FilterParams::a.x`.
enum class PassMode : uint8_t {
    chroma_key = 0,
    color_correct = 1,
    effect = 2,
    blur_half = 3,
    blur_line = 4,
    pad_copy = 5,
    with_halo = 6,
    image_mask = 7,
    blur_dir = 8,
    region_mix = 9,
    bg_removal = 10,
    color_grade = 11,
    erode = 12,
    develop = 13,
    ambient = 14,
    grid_cell = 15,
    ambient_spread = 16,
    backdrop_box = 17,
    outline_across = 18,
    outline_down = 19,
    outline = 20,
    uncovered = 21,
    inner_halo = 22,
    scroll = 31,
    neon_shape = 40,
    neon_lit = 41,
};

// The common part over an identity matrix with d.x = 1. A width or height of 0 counts as 1, so
// the texel size is never infinite.
FilterParams pass_base(PassMode mode, uint32_t width, uint32_t height, int8_t alpha_kind);

// A plain copy that converts how the input stores alpha.
FilterParams copy_params(uint32_t width, uint32_t height, int8_t alpha_kind);

// The picture centred in a target `margin` pixels larger on every side.
FilterParams pad_margin_params(uint32_t width, uint32_t height, int8_t alpha_kind, float margin);

// A target of the window's size showing the input from pixel (x, y), transparent outside it.
FilterParams window_copy_params(uint32_t width, uint32_t height, int8_t alpha_kind, int32_t x,
                                int32_t y, uint32_t window_width, uint32_t window_height);

// The input at the top left of a target of the size given.
FilterParams pad_to_params(uint32_t width, uint32_t height, int8_t alpha_kind,
                           uint32_t target_width, uint32_t target_height);

// The picture over its blurred shadow or glow (offset in pixels; colour rgb and opacity). The
// filter-settings form of the shape filters is `halo_params` of the layer filters.
FilterParams plain_halo_params(uint32_t width, uint32_t height, int8_t alpha_kind,
                               std::array<float, 2> offset, std::array<float, 4> colour);
FilterParams plain_inner_halo_params(uint32_t width, uint32_t height, int8_t alpha_kind,
                                     std::array<float, 2> offset, std::array<float, 4> colour);

// Minimum coverage along `step` (pixels) out to `radius`; the input is always read as
// premultiplied. A radius not above 0 (or not a number) is stored as 0.
FilterParams erode_params(uint32_t width, uint32_t height, int8_t alpha_kind,
                          std::array<float, 2> step, float radius);

// White where the picture is see-through.
FilterParams uncovered_params(uint32_t width, uint32_t height, int8_t alpha_kind);

}  // namespace tandra::render
