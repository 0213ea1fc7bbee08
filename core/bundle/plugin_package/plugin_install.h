#pragma once
// Installing a plug-in package next to the versions already there: unpacked into a staging folder,
// moved in by one exchange with the folder it replaces (so a version folder is always whole),
// made active by one flushed rename of "current", and the versions no longer kept swept. One
// operation at a time on a plug-in's folder: each takes a lock on its ".lock" file.

#include <array>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "bundle/package/opened_package.h"
#include "bundle/package/package_error.h"
#include "bundle/plugin_package/installed_plugins.h"

namespace tandra::bundle {

// The steps after which an installation may be stopped (a test's stand-in for a crash).
enum class InstallStep : uint8_t { staged, unpacked, moved_in, old_removed, current_written, swept };

// Answers false to stop the installation right after the step, as a crash would.
using InstallSeam = std::function<bool(InstallStep)>;

// in_use: the version the plug-in manager has loaded, which the sweep keeps.
std::expected<InstalledPlugin, PackageError> install_plugin(const std::filesystem::path& package_path,
                                                            const std::filesystem::path& root,
                                                            std::optional<std::string> in_use,
                                                            const InstallSeam& seam = {});

std::expected<bool, PackageError> uninstall_plugin(const std::filesystem::path& root, std::string_view id);

// The highest other installed version that proves whole becomes active.
std::expected<bool, PackageError> roll_back_plugin(const std::filesystem::path& root, std::string_view id);

// The package's listed files, its manifest and signature files, into the folder.
std::expected<void, PackageError> unpack_into(OpenedPackage& package, const std::filesystem::path& folder);

// Through "<name>.part" beside it, flushed, renamed over it, then the folder flushed.
std::expected<void, PackageError> write_file_atomically(const std::filesystem::path& path,
                                                        std::string_view bytes);

std::array<uint64_t, 3> parse_version_triple(std::string_view text);

// The version a running host of the plug-in manager has loaded for the id: none until a
// manager's answer is given.
std::optional<std::string> loaded_plugin_version(std::string_view id);

// Who answers loaded_plugin_version (the process's manager); an empty one answers none again.
using LoadedPluginVersions = std::function<std::optional<std::string>(std::string_view id)>;
void set_loaded_plugin_versions(LoadedPluginVersions answer);

}  // namespace tandra::bundle
