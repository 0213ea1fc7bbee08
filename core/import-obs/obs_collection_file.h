#pragma once
// Finding the OBS scene collection that belongs to a collection folder. OBS names its files after
// the collection as the user typed it; the look-up lists OBS's folder and compares each file's
// slug with the name, so no path is ever built from a name that came from elsewhere.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace tandra {

// The file name's stem (up to its last "." unless that is the first character), lower-cased,
// with every run of characters other than "a"-"z", "0"-"9", "_" and "-" written as one "-".
std::string obs_collection_slug(std::string_view file_name);

// The ".json" file of `folder` whose slug is `name`, else the one whose slug is `name` without a
// trailing "-" and digits. The name itself is compared as it is, so only a name already in slug
// form can match. None when nothing matches or the folder cannot be read.
std::optional<std::filesystem::path> find_obs_collection_file(std::string_view name,
                                                              const std::filesystem::path& folder);

}  // namespace tandra
