#pragma once
// The installed plug-ins as the plug-ins folder holds them: what the requests read of each,
// and the folder's operations. The package side reads, installs, removes and rolls back the
// signed packages; until it is given, a folder that holds no plug-in answers for it.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace tandra::plugin::requests {

struct InstalledSourceType {
    std::string id;
    std::string name;
    bool video = false;
    bool audio = false;
};

struct InstalledFilterType {
    std::string id;
    std::string name;
};

struct InstalledPlugin {
    std::string id;
    std::string name;
    std::string version;
    std::filesystem::path folder;  // of the installed version
    std::vector<InstalledSourceType> source_types;
    std::vector<InstalledFilterType> filter_types;
    std::vector<std::string> permissions;
    std::string trust = "community";  // "first_party", "verified" or "community"
    std::optional<std::string> library_sha256;
    std::optional<std::string> previous;           // the version the installer replaced
    std::optional<std::string> unrunnable;         // why it can't run
    std::optional<std::filesystem::path> library;  // for this computer
    std::optional<std::string> library_checksum;   // of that library
};

struct BrokenPlugin {
    std::string id;
    std::string why;
};

struct PluginScan {
    std::vector<InstalledPlugin> plugins;
    std::vector<BrokenPlugin> broken;
};

class PluginFolder {
  public:
    virtual ~PluginFolder() = default;
    virtual std::filesystem::path dir() = 0;
    virtual PluginScan scan() = 0;
    virtual Result<InstalledPlugin> read(std::string_view id) = 0;
    // The plug-in id a signed package holds; none when it can't be opened.
    virtual std::optional<std::string> package_plugin_id(const std::filesystem::path& package) = 0;
    // Installs the package; `in_use` is the version a running host has loaded, kept.
    virtual Result<InstalledPlugin> install(const std::filesystem::path& package,
                                            std::optional<std::string> in_use) = 0;
    // Whether anything was removed.
    virtual Result<bool> remove(std::string_view id) = 0;
    // Whether an earlier version was made current again.
    virtual Result<bool> rollback(std::string_view id) = 0;
};

// TANDRA_PLUGINS_DIR when set, else `data_dir` / "plugins"; nothing is made or checked.
std::filesystem::path plugins_dir(const std::filesystem::path& data_dir);

// The folder at `dir` as long as no package side is given: it holds nothing, reads every id
// as "<id> isn't installed", and installs nothing.
std::shared_ptr<PluginFolder> empty_plugin_folder(std::filesystem::path dir);

}  // namespace tandra::plugin::requests
