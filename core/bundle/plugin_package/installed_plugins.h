#pragma once
// Installed plug-ins read back from the plug-ins folder: root/id holds "current" (the active
// version's text) and one folder per installed version with the package's files, its manifest and
// its signature files. Every read proves the version is still what was installed.

#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bundle/package/package_error.h"
#include "bundle/package/signatures.h"
#include "bundle/plugin_package/plugin_manifest.h"
#include "json/value.h"

namespace tandra::bundle {

enum class PluginTrust : uint8_t { first_party, verified, community };

std::string_view plugin_trust_text(PluginTrust trust);
// "Made by Brackwater Media, Tandra Studio's publisher", ...
std::string_view plugin_trust_words(PluginTrust trust);

struct InstalledPlugin {
    std::string id;
    std::string name;
    std::string version;
    std::filesystem::path dir;
    std::vector<PluginSourceType> source_types;
    std::vector<PluginFilterType> filter_types;
    std::vector<std::string> permissions;
    std::optional<std::filesystem::path> binary;
    std::optional<std::string> binary_sha256;
    std::optional<std::string> replaced;
    std::optional<std::string> unrunnable;
    std::optional<Hardware> hardware;  // as its "plugin.json" declares it, checked
    PluginTrust trust = PluginTrust::community;
};

// TANDRA_PLUGINS_DIR, else "plugins" in the data folder.
std::filesystem::path plugins_folder();

std::expected<std::filesystem::path, PackageError> plugin_folder(const std::filesystem::path& root,
                                                                 std::string_view id);

std::expected<InstalledPlugin, PackageError> check_installed_version(const std::filesystem::path& dir,
                                                                     std::string_view id,
                                                                     std::string_view version);

std::expected<InstalledPlugin, PackageError> read_installed_plugin(const std::filesystem::path& root,
                                                                   std::string_view id);

// The bytes of one listed file of an installed version, proven unchanged.
std::expected<std::string, PackageError> read_installed_file(const InstalledPlugin& plugin,
                                                             std::string_view name);

struct InstalledList {
    std::vector<InstalledPlugin> installed;
    std::vector<std::pair<std::string, std::string>> broken;  // folder name, message
};
InstalledList list_installed_plugins(const std::filesystem::path& root);

// The plug-in as the front end's lists show it (no manager: "phase" and "revoked" null).
json::Value plugin_to_json(const InstalledPlugin& plugin);

}  // namespace tandra::bundle
