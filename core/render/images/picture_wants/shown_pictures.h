#pragma once
// What a picture source shows, as every part of the renderer asks it: the one file, or with
// random pick on, the process's pick among its file and list (folders replaced by the pictures
// they hold, listed on the process's folder worker), so the file read ahead, the file measured and
// the file drawn are the same one.

#include <optional>
#include <string>
#include <vector>

#include "model/records/sources/source.h"
#include "render/sources/slideshows/folder_listings.h"

namespace tandra::render {

// The process's listings of folders named in picture sources' lists (their worker starts at
// first use).
FolderListings& picture_folder_listings();

// The file a "tandra.image" source shows now (its pick at the wall clock's time); nothing for
// other sources or a source without a file.
std::optional<std::string> shown_image_file(const Source& source);

// The files a picture source may show: its list with random pick on, else its one file.
std::vector<std::string> shown_image_candidates(const Source& source);

}  // namespace tandra::render
