#pragma once
// A canvas frame fed to its preview windows without composing it again: the frame's finishing
// code copied it into each view's surface ring; once submitted, each surface gets its copy as
// the newest frame, with the view settings that centre the picture on the surface.

#include <cstdint>
#include <vector>

#include "render/card/presentation/present_surface.h"

namespace tandra::render {

// One preview view of the renderer's list.
struct PreviewView {
    uint32_t tag = 0;
    uint32_t number = 0;
    uint32_t picture_width = 0;
    uint32_t picture_height = 0;
    uint32_t surface_width = 0;
    uint32_t surface_height = 0;
    uint32_t extra = 0;
};

struct PreviewCopy {
    SurfaceKey key;
    RingTexture texture;
};

// The picture centred on the surface (offsets on signed 64-bit values, toward zero; negative when
// the picture is larger); a surface of 0 counts as 1 in size, not in the offsets.
SurfaceView preview_view_settings(const PreviewView& view);

// A copy whose surface or view is gone is dropped: the surface keeps its previous frame.
void hand_over_preview_copies(SurfaceMap& surfaces, const std::vector<PreviewView>& views,
                              std::vector<PreviewCopy> copies);

}  // namespace tandra::render
