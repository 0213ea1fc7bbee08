#pragma once
// Restoring a collection's media on import: every entry a walk of the collection document names is
// written to disk once per folder (the new collection's media folder, or the library folder of the
// Dynamic Source that owns the source), under a free name when another file is in the way, or an
// identical file already there is used as it is; the document's text becomes the file's path.
// Files are created under the folder's descriptor with O_EXCL and O_NOFOLLOW, so a link planted in
// the folder is neither followed nor replaced, and two imports at once never share a name. Every
// file and folder made is recorded, so a failed import takes them all back.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bundle/media/media_walk.h"
#include "bundle/package/opened_package.h"

namespace tandra::bundle {

class MediaRestorer {
public:
    // keep_outside: a reference that points outside the package (a path of the computer it was
    // made on) stays as it is, instead of becoming a missing file in the media folder.
    MediaRestorer(OpenedPackage& package, std::filesystem::path media_folder,
                  std::filesystem::path base_folder, bool keep_outside);

    // The import's visitor: writes the entry (or the folder's entries) and replaces the text.
    std::expected<void, PackageError> restore_media(const MediaPlace& place, std::string& text);
    MediaVisitor visitor();

    // The path of the file in `folder` that now holds entry `entry`, written under `wanted` or
    // its free numbered form unless a file there has its content.
    std::expected<std::filesystem::path, PackageError> extract_entry(
        std::string_view entry, const std::filesystem::path& folder, std::string_view wanted);
    // Creates the folder and its missing parents, recording those it made.
    std::expected<void, PackageError> create_folder_tracked(const std::filesystem::path& folder);
    // Removes every file written (last first), then every folder made that is left empty.
    void undo_restore();

    const std::vector<std::string>& warnings() const { return warnings_; }
    uint64_t files_written() const { return files_written_; }
    uint64_t bytes_written() const { return bytes_written_; }
    const std::vector<std::filesystem::path>& created_files() const { return created_files_; }
    const std::vector<std::filesystem::path>& created_folders() const { return created_folders_; }

private:
    std::filesystem::path destination_of(const MediaPlace& place) const;
    std::expected<std::filesystem::path, PackageError> restore_folder(const std::string& reference);

    OpenedPackage* package_;
    std::filesystem::path media_folder_;
    std::filesystem::path base_folder_;
    bool keep_outside_;
    std::vector<std::filesystem::path> created_files_;
    std::vector<std::filesystem::path> created_folders_;
    std::vector<std::string> warnings_;
    std::map<std::pair<std::string, std::string>, std::filesystem::path> extracted_;
    uint64_t files_written_ = 0;
    uint64_t bytes_written_ = 0;
};

}  // namespace tandra::bundle
