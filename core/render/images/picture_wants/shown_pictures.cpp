#include "render/images/picture_wants/shown_pictures.h"

#include <chrono>

#include "render/images/random_pick/image_sources.h"
#include "render/images/random_pick/random_pick.h"

namespace tandra::render {

FolderListings& picture_folder_listings() {
    static FolderListings* listings = new FolderListings();  // outlives every drawing thread
    return *listings;
}

std::optional<std::string> shown_image_file(const Source& source) {
    if (source.type_id != image_source_type) {
        return std::nullopt;
    }
    const int64_t now_ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
    return pick_image_file(source, picture_folder_listings(), random_pick_table(), now_ms);
}

std::vector<std::string> shown_image_candidates(const Source& source) {
    if (source.type_id != image_source_type) {
        return {};
    }
    return image_source_files(source, picture_folder_listings());
}

}  // namespace tandra::render
