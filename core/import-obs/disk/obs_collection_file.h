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

// Where OBS keeps its scene collections: "obs-studio/basic/scenes" under the roaming
// application-data folder where the system has one (APPDATA), else under the XDG configuration
// folder ($XDG_CONFIG_HOME when it is an absolute path, else ~/.config). Null or empty texts count
// as unset; none when no base is known.
std::optional<std::filesystem::path> obs_scenes_folder(const char* appdata,
                                                       const char* xdg_config_home,
                                                       const char* home);

}  // namespace tandra
