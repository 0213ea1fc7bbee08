#pragma once
// A prepared layer list drawn into a target in step order (see layer_draw_order.h): each clip
// group's clipped layers through the mask of its base layers, each shaped layer's shadows laid
// just before it, and each blur box over a blurred copy of what the target holds under it. The
// quads themselves are drawn by the quad road, in as many runs as the list has blur boxes and
// shadowed layers, plus one.

#include <cstdint>

#include "render/card/textures/gpu_picture.h"
#include "render/composition/quads/draw_layer_quads.h"
#include "render/passes/filter_passes/pass_target.h"
#include "render/passes/layer_lists/prepared_layer_list.h"

namespace tandra::render {

struct LayerListDrawer {
    PassRenderer& passes;
    CoverRecords& covers;
};

// A blur box needs the target to be copyable (made with copy-source use).
struct LayerListTarget {
    const GpuTexture* texture = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
};

// The number of steps drawn, or the first error of the quad road (the pictures made so far go).
// `pictures` are drawn over the whole target before their layer's quad, as the quad road does.
RenderResult<uint64_t> draw_layer_list(LayerListDrawer& drawer, WGPUCommandEncoder encoder,
                                       const LayerListTarget& target,
                                       const PreparedLayerList& list,
                                       const LayerPictures& pictures, bool shadows);

}  // namespace tandra::render
