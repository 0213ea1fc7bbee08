#pragma once
// The installed plug-ins as the plug-ins folder holds them, and the folder's operations. The
// package side reads, installs, removes and rolls back the signed packages; a folder that holds
// no plug-in stands in for it where no packages are wanted.

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "bundle/plugin_package/installed_plugins.h"

namespace tandra::plugin::requests {

// One record of an installed plug-in for both sides: the package side's.
using bundle::InstalledPlugin;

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

// TANDRA_PLUGINS_DIR when set and not empty (as the package side reads it), else `data_dir` / "plugins"; nothing is made or checked.
std::filesystem::path plugins_dir(const std::filesystem::path& data_dir);

// The signed plug-in packages installed under `dir`, read, installed, removed and rolled back by
// the package side (each operation locks the plug-in's folder).
std::shared_ptr<PluginFolder> package_plugin_folder(std::filesystem::path dir);

}  // namespace tandra::plugin::requests
