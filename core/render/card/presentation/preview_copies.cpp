#include "render/card/presentation/preview_copies.h"

#include <algorithm>

namespace tandra::render {

SurfaceView preview_view_settings(const PreviewView& view) {
    const int64_t left = (int64_t{view.surface_width} - int64_t{view.picture_width}) / 2;
    const int64_t top = (int64_t{view.surface_height} - int64_t{view.picture_height}) / 2;
    SurfaceView settings;
    settings.surface_width = std::max(view.surface_width, 1u);
    settings.surface_height = std::max(view.surface_height, 1u);
    settings.picture_width = view.picture_width;
    settings.picture_height = view.picture_height;
    // Halves of 32-bit differences always fit 32 bits.
    settings.left = static_cast<int32_t>(left);
    settings.top = static_cast<int32_t>(top);
    settings.rect[0] = static_cast<double>(left);
    settings.rect[1] = static_cast<double>(top);
    settings.rect[2] = static_cast<double>(view.picture_width);
    settings.rect[3] = static_cast<double>(view.picture_height);
    settings.placed = true;
    return settings;
}

void hand_over_preview_copies(SurfaceMap& surfaces, const std::vector<PreviewView>& views,
                              std::vector<PreviewCopy> copies) {
    const std::vector<PreviewView> listed = views;
    for (PreviewCopy& copy : copies) {
        const auto surface = surfaces.find(copy.key);
        const auto view = std::find_if(listed.begin(), listed.end(), [&](const PreviewView& v) {
            return SurfaceKey{v.tag, v.number} == copy.key;
        });
        if (surface == surfaces.end() || view == listed.end()) {
            continue;
        }
        update_surface_view(*surface->second, preview_view_settings(*view));
        hand_surface_frame(*surface->second, std::move(copy.texture));
    }
}

}  // namespace tandra::render
