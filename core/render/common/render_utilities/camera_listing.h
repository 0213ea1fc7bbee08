#pragma once
// Whether a node is a camera source of the snapshot named in either of two id sets: the test
// the pruning of camera pairings makes of each remembered pair.

#include <set>

#include "base/uuid.h"
#include "render/common/selections/snapshot_view.h"

namespace tandra::render {

bool is_listed_camera(const SnapshotView& snapshot, const std::set<Uuid>& first,
                      const std::set<Uuid>& second, const Uuid& node);

}  // namespace tandra::render
