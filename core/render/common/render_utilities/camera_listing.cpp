#include "render/common/render_utilities/camera_listing.h"

#include <algorithm>

#include "render/common/selections/source_selections.h"

namespace tandra::render {

bool is_listed_camera(const SnapshotView& snapshot, const std::set<Uuid>& first,
                      const std::set<Uuid>& second, const Uuid& node) {
    if (!first.contains(node) && !second.contains(node)) {
        return false;
    }
    return std::ranges::any_of(snapshot.sources, [&](const SourceView& source) {
        return source.id == node && source.type_id == camera_type;
    });
}

}  // namespace tandra::render
