#pragma once
// Layers frozen on air as the layout sees them. A layer whose `freeze_on_air` is set is laid out,
// while its scene stays on air, from what it measured when it came on air, with its current crop
// cut again; a slideshow keeps the slide of that time. The table is the renderer's, one per
// canvas: the layout reads what it holds and notes what it measured for freezing layers it does
// not hold yet, and which freezing layers it laid out.

#include <cstdint>
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "base/uuid.h"
#include "model/records/layers/crop.h"
#include "render/composition/layout_spine/layer_measure.h"

namespace tandra::render {

struct FrozenLayout {
    MeasuredLayer measured;  // without the layer's crop
    int64_t frozen_ms = 0;   // the frame time it came on air at
    bool takes_crop = false;  // its picture is cut by the layer's crop (text and colours aren't)
};

struct FrozenLayouts {
    std::map<Uuid, FrozenLayout> held;  // by layer id
    // Freezing layers laid out without a held layout, with what they measured then.
    std::vector<std::pair<Uuid, FrozenLayout>> measured;
    // Every freezing layer laid out since the table's owner last cleared it.
    std::set<Uuid> laid_out;
};

// `uncropped` cut by `crop` (pixels of a canvas of `reference_height`), its picture part taken
// within the part it had; itself for no crop.
MeasuredLayer recropped(const MeasuredLayer& uncropped, const CropPx& crop,
                        double reference_height);

}  // namespace tandra::render
