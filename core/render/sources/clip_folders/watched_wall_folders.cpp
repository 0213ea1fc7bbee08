#include "render/sources/clip_folders/watched_wall_folders.h"

#include <utility>

#include "render/sources/clip_folders/clip_folder_listing.h"

namespace tandra::render {

std::shared_ptr<clip_walls::FolderListing> watched_wall_folder(const std::string& folder) {
    return clip_folder_listing(folder);
}

clip_walls::ClipWallServices with_watched_wall_folders(clip_walls::ClipWallServices services) {
    services.folder_listing = watched_wall_folder;
    return services;
}

}  // namespace tandra::render
