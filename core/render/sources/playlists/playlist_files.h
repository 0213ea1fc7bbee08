#pragma once
// The files a media source or clip wall plays one after another: its "files" list (entries not
// hidden, folders expanded into the media files they hold, listed on the listings' worker so the
// drawing thread never waits on a disk), else its single "file".

#include <string>
#include <vector>

#include "model/records/values/property_bag.h"
#include "render/sources/slideshows/folder_listings.h"

namespace tandra::render {

inline const std::vector<std::string> playlist_media_extensions = {
    "mp4",  "m4v", "mov", "mkv", "webm", "avi", "flv", "ts",   "mts", "m2ts", "mpg",
    "mpeg", "wmv", "gif", "mp3", "m4a",  "aac", "wav", "flac", "ogg", "opus", "wma"};

// A "files" list with no usable entry falls back on "file" (a path value with text, kept as it
// is); with neither, no file.
std::vector<std::string> source_files(const PropertyBag& props, FolderListings& folders);

}  // namespace tandra::render
