#pragma once
// Where an OBS scene item puts its picture, as a layer of ours places it: the transform from its
// position, scale, rotation, alignment and bounding box, its crop and its blend mode.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/value.h"
#include "model/records/layers/blend_mode.h"
#include "model/records/layers/crop.h"
#include "model/records/layers/item.h"
#include "model/records/layers/transform.h"

namespace tandra {

// `reference` is the length in pixels one placement unit stands for in the item's container:
// the canvas height for a scene, the group's height for a group's items.
Transform transform_from_obs_item(const json::Value& item, double reference);

// The bounds kind of an OBS "bounds_type"; none for no bounds.
std::optional<BoundsKind> bounds_kind_from_obs(const json::Value& item);

CropPx crop_from_obs_item(const json::Value& item);

BlendMode blend_from_obs_item(const json::Value& item);

// The layer an OBS scene item becomes, but for what it shows and its id: free placement,
// crop, visibility, lock, blend and its show and hide transitions (their lines go to `notes`).
Item layer_from_obs_item(const json::Value& item, double reference,
                         std::string_view container_name, std::vector<std::string>& notes);

}  // namespace tandra
