#include "render/frame/previews/move_preview.h"

namespace tandra::render::previews {

std::vector<PreviewColorLayer> move_preview_layers(double aspect) {
    return {
        {"Backdrop", {0.106f, 0.137f, 0.188f}, {static_cast<float>(aspect), 1.0f}},
        {"GoldLight", {0.831f, 0.686f, 0.216f}, {0.35f, 0.35f}},
        {"Light", {0.91f, 0.925f, 0.95f}, {0.3f, 0.3f}},
        {"Leaving", {0.36f, 0.27f, 0.07f}, {0.25f, 0.25f}},
        {"Arriving", {0.98f, 0.97f, 0.94f}, {0.22f, 0.22f}},
    };
}

std::vector<PreviewPlacement> move_preview_first_layout(double aspect) {
    return {
        {"Backdrop", {0, 0}, 1},
        {"GoldLight", {0.12, 0.15}, 1},
        {"Light", {aspect - 0.45, 0.55}, 1},
        {"Leaving", {0.5 * aspect - 0.12, 0.6}, 1},
    };
}

std::vector<PreviewPlacement> move_preview_second_layout(double aspect) {
    return {
        {"Backdrop", {0, 0}, 1},
        {"GoldLight", {aspect - 0.75, 0.2}, 1.6},
        {"Light", {0.1, 0.5}, 0.8},
        {"Arriving", {0.5 * aspect - 0.11, 0.1}, 1},
    };
}

}  // namespace tandra::render::previews
