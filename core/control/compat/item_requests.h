#pragma once
// The scene item requests over one model snapshot: the items of a scene's layout on the main
// canvas as the other studio's scene items, the search by source, visibility, and the transform
// in the other studio's pixel form (position of the alignment point, scale against the source's
// own size, crop, bounds). What can't be said without loss in that form is refused, never
// approximated.

#include <optional>
#include <string_view>

#include "control/compat/edits.h"
#include "control/compat/scene_requests.h"
#include "model/records/layers/item.h"

namespace tandra::control::compat {

// The pixel size of a source's last picture, when the renderer knows it.
using SourceSize = std::function<std::optional<std::pair<double, double>>(const Uuid& source)>;

// The sceneItemTransform object of a layer of the snapshot.
Outcome scene_item_transform(const ModelState& state, const Item& item, const SourceSize& size);

// None when the type is not one of these requests.
std::optional<Outcome> item_request(const ModelState& state, std::string_view type,
                                    const json::Value& data, const RunNative& run,
                                    const SourceSize& size, const ApplyEdit& edit);

}  // namespace tandra::control::compat
