#pragma once
// The mask of one clip group: its base layers drawn alone into a transparent target of the
// target's size and, when an inset is asked, their coverage eroded inward over an octagon that
// reaches the inset along both axes and both diagonals.

#include <array>
#include <cstdint>
#include <vector>

#include "render/passes/filter_passes/filter_pass.h"
#include "render/passes/layer_lists/draw_layer_list.h"

namespace tandra::render {

struct ErosionStep {
    std::array<float, 2> step{};  // in whole pixels
    float radius = 0;             // in steps, 0 to the program's erosion cap
    friend bool operator==(const ErosionStep&, const ErosionStep&) = default;
};

// The inset in pixels is target height x inset / max(reference height, 1e-9); below a quarter
// pixel there is nothing to erode. Otherwise four one-way passes: across and down by
// D - 2 J, then both diagonals by J = (1 - 1 / sqrt 2) D.
std::vector<ErosionStep> erosion_steps(uint32_t target_height, double inset,
                                       double reference_height);

FilterParams erosion_params(const ErosionStep& step, uint32_t width, uint32_t height);

// The mask's picture ("clip mask", premultiplied coverage; white with the coverage as alpha
// after erosion). A group without base layers gives an empty, transparent mask. A failed drawing
// of the base layers is dropped: the mask is what was drawn.
PassOutput clip_mask(LayerListDrawer& drawer, WGPUCommandEncoder encoder, uint32_t width,
                     uint32_t height, const PreparedLayerList& list, size_t group,
                     const LayerPictures& pictures);

// The layers [start, end) of `list` as a list of their own, with their pictures and shadows
// re-keyed from 0, and no clip groups or blur boxes.
PreparedLayerList layer_range(const PreparedLayerList& list, uint64_t start, uint64_t end,
                              const LayerPictures& pictures, LayerPictures& range_pictures);

}  // namespace tandra::render
