#pragma once
// Whether a running process is the application an identity names, with the rules for programs
// that run under a Wine loader and for Steam application ids.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "audio/application/identity.h"
#include "audio/application/processes/process_entry.h"

namespace tandra::audio {

// The last path component is "wine", "wine64", "wine-preloader", "wine64-preloader" or
// "wineserver", ignoring ASCII case.
bool is_wine_loader(std::string_view path);
// "steam_app_" (any ASCII case) and at least one ASCII letter, digit, "-" or "_" after it.
bool is_steam_app_id(std::string_view text);
// The part after the last "/" or "\".
std::string_view path_file_name(std::string_view path);
// The file name without a final ".exe", removed only from names longer than four characters.
std::string_view executable_stem(std::string_view path);

// Whether the first text has a non-empty name key equal to the second's: "OBS-64" and "obs 64"
// do, "Discord" and "discord.exe" do not.
bool names_match(std::string_view first, std::string_view second);
// The non-empty parts between "/" and "\" separators, each in full Unicode lower case.
std::vector<std::string> lowercase_path_components(std::string_view path);

// The fields of anything that names an application: an identity, or a process by its path,
// image name and bundle id.
struct IdentityView {
    std::string_view executable;
    std::string_view name;
    std::optional<std::string_view> bundle_id;
};

IdentityView view_of(const ApplicationIdentity& identity);
IdentityView view_of(const ProcessEntry& process);

// Whether both name the same application. Not symmetric: the first one's bundle id decides
// whether bundle ids are compared.
bool identities_match(const IdentityView& first, const IdentityView& second);
bool identity_matches_process(const ApplicationIdentity& identity, const ProcessEntry& process);

}  // namespace tandra::audio
