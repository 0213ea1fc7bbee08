#pragma once
// The throw-away scene a Move transition is previewed on: solid-colour layers whose sizes and
// positions are in units of the canvas height (the canvas is aspect = width / height wide and 1
// high), in two layouts; the Move glides from the first to the second.

#include <array>
#include <string_view>
#include <vector>

namespace tandra::render::previews {

struct PreviewColorLayer {
    std::string_view name;
    std::array<float, 3> color;  // red, green, blue as fractions (sRGB)
    std::array<float, 2> size;
};

struct PreviewPlacement {
    std::string_view name;
    std::array<double, 2> position;
    double scale = 1;
};

// "Backdrop", "GoldLight", "Light", "Leaving", "Arriving", in that order.
std::vector<PreviewColorLayer> move_preview_layers(double aspect);
// "Leaving" only in the first, "Arriving" only in the second.
std::vector<PreviewPlacement> move_preview_first_layout(double aspect);
std::vector<PreviewPlacement> move_preview_second_layout(double aspect);

}  // namespace tandra::render::previews
