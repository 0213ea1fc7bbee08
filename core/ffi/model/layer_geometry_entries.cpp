// Where the preview draws a layer: partway through its motion, and turned in three dimensions.
// Both are pure computations on what the caller passes, shared with the compositor so that the
// two never disagree; neither reads the project or takes a lock.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/unicode.h"
#include "ffi/entry_guard.h"
#include "ffi/reply_text.h"
#include "ffi/tandra_core.h"
#include "json/record_io.h"
#include "model/effects/turn3d_projection.h"
#include "model/records/layers/item.h"
#include "model/records/layers/item_motion.h"

namespace tandra {
namespace {

// {"crop","placement"}: members in byte order, each in the item's own form.
std::string geometry_json(const ItemGeometry& geometry) {
    Result<std::string> crop = json::to_compact(geometry.crop);
    Result<std::string> placement = json::to_compact(geometry.placement);
    if (!crop || !placement) {
        fatal("core_item_motion_sample: a sampled placement or crop does not write");
    }
    return R"({"crop":)" + *crop + R"(,"placement":)" + *placement + "}";
}

}  // namespace
}  // namespace tandra

using namespace tandra;

extern "C" {

char* core_item_motion_sample(const char* item_json, int64_t now_ms) {
    return guarded_entry("core_item_motion_sample", [&]() -> char* {
        if (item_json == nullptr || !is_valid_utf8(item_json)) {
            return nullptr;
        }
        auto item = json::read_text<Item>(item_json);
        if (!item) {
            return nullptr;
        }
        ItemGeometry geometry{item->placement, item->crop};
        if (item->motion) {
            geometry = transition_state_at(*item->motion, item->placement, item->crop, now_ms);
        }
        return reply_to_c_string(geometry_json(geometry));
    });
}

int32_t core_item_three_d_transform(double yaw, double pitch, double roll, double fov,
                                    double depth, double pivot_x, double pivot_y,
                                    const double* corners, uint64_t corner_count, double* out) {
    return guarded_entry("core_item_three_d_transform", [&]() -> int32_t {
        if (out == nullptr || (corners == nullptr && corner_count != 0)) {
            return 0;
        }
        // A count whose pairs could not even be addressed is no buffer the caller holds.
        constexpr uint64_t most_pairs = PTRDIFF_MAX / (2 * sizeof(double));
        if (corner_count > most_pairs) {
            return 0;
        }
        std::vector<std::pair<double, double>> points;
        points.reserve(static_cast<size_t>(corner_count));
        for (uint64_t i = 0; i < corner_count; ++i) {
            points.emplace_back(corners[2 * i], corners[2 * i + 1]);
        }
        const Turn3d turn{yaw, pitch, roll, fov, depth};
        const std::optional<TurnMatrix> matrix =
            turn3d_projection(turn, {pivot_x, pivot_y}, points);
        if (!matrix) {
            return 0;
        }
        for (size_t i = 0; i < matrix->size(); ++i) {
            out[i] = (*matrix)[i];
        }
        return 1;
    });
}

}  // extern "C"
