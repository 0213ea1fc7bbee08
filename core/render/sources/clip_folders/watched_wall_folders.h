#pragma once
// The clip walls' folders as the wall driver lists them: each folder through its shared,
// watched listing, so a clip written into a wall's folder joins the wall once it has settled.

#include <memory>
#include <string>

#include "render/sources/clip_walls/clip_wall_services.h"
#include "render/sources/clip_walls/folder_listing.h"

namespace tandra::render {

// The shared listing of the folder (see `clip_folder_listing`) as the wall reads it.
std::shared_ptr<clip_walls::FolderListing> watched_wall_folder(const std::string& folder);

// The services with their folder listings served by the shared watchers.
clip_walls::ClipWallServices with_watched_wall_folders(clip_walls::ClipWallServices services);

}  // namespace tandra::render
