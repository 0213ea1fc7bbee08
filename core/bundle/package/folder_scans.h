#pragma once
// The scans of a folder's listing the package code makes: the first real sub-folder, the staged
// version folder beside the one in use, the visible files, and whether a folder of the
// collections folder holds a collection. Entries are taken in the order the listing yields them;
// an entry that cannot be examined is passed over, and a real folder is a folder reached without
// following a link.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tandra::bundle {

// The name of the first real sub-folder whose name does not begin with "."; nothing when there
// is none or the folder cannot be listed.
std::optional<std::string> find_first_subfolder(const std::filesystem::path& folder);

// The name of the first real sub-folder that does not begin with ".", differs from `in_use`
// byte for byte and is a version text.
std::optional<std::string> find_staged_version_folder(const std::filesystem::path& folder,
                                                      std::string_view in_use);

// The visible plain files of the folder (links followed, names not beginning with "."), in
// listing order; the errno code when the folder cannot be listed.
std::expected<std::vector<std::filesystem::path>, int> visible_files_of_folder(
    const std::filesystem::path& folder);

// Whether `entry` joined with "collection.json" names a plain file (neither a folder nor a link).
bool collection_folder_test(const std::filesystem::path& entry);

}  // namespace tandra::bundle
