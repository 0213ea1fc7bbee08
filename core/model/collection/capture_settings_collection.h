#pragma once
// The capture settings questions asked of a whole collection: the crops a capture's layers cut
// from it, and the camera repairs made when a collection opens.

#include <vector>

#include "base/uuid.h"
#include "model/collection/capture_settings_repairs.h"
#include "model/records/layers/crop.h"
#include "model/state/model_state.h"

namespace tandra {

// The crop of every layer that shows the source, directly or through mirror, dynamic and switcher
// sources, and the crop of each of those layers' framings. Layers of nested scenes count where
// they stand; the order means nothing.
std::vector<CropPx> source_crops(const ModelState& state, const Uuid& source_id);

// camera_setting_repairs of every source, in the order of the source map.
std::vector<CaptureSizeRepair> capture_size_repairs(const ModelState& state);

}  // namespace tandra
