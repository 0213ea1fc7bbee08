#include "render/sources/playlists/playlist_files.h"

#include "render/sources/slideshows/slideshow.h"

namespace tandra::render {

std::vector<std::string> source_files(const PropertyBag& props, FolderListings& folders) {
    // The same list a slideshow reads: hidden entries and entries without a path left out.
    std::vector<std::string> listed = slideshow_file_entries(props);
    if (!listed.empty()) {
        return folders.expand_file_list(listed, playlist_media_extensions);
    }
    if (const auto* file = property_if<ValueKind::path>(props, "file");
        file && !file->text.empty()) {
        return {file->text};
    }
    return {};
}

}  // namespace tandra::render
