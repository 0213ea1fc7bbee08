#include "render/images/picture_store/store_pruning.h"

namespace tandra::render {
namespace {

template <typename Map>
void keep_map_to(Map& map, const PicturePaths& wanted) {
    std::erase_if(map, [&](const auto& entry) { return !wanted.contains(entry.first); });
}

template <typename Set>
void keep_set_to(Set& set, const PicturePaths& wanted) {
    std::erase_if(set, [&](const std::string& path) { return !wanted.contains(path); });
}

}  // namespace

void prune_picture_stores(PictureStores& stores, const PicturePaths& all_wanted) {
    keep_map_to(stores.stills, all_wanted);
    keep_set_to(stores.opaque_stills, all_wanted);
    keep_map_to(stores.failed_reads, all_wanted);
    keep_map_to(stores.still_sizes, all_wanted);
    keep_set_to(stores.budget_evicted, all_wanted);
}

void note_last_on_air(LastOnAir& last_on_air, const PicturePaths& on_air_now,
                      const PicturePaths& slideshow_upcoming, const PicturePaths& all_wanted,
                      int64_t frame_time_ms) {
    for (const PicturePaths* paths : {&on_air_now, &slideshow_upcoming}) {
        for (const std::string& path : *paths) {
            last_on_air[path] = frame_time_ms;
        }
    }
    keep_map_to(last_on_air, all_wanted);
}

}  // namespace tandra::render
