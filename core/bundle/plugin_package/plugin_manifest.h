#pragma once
// "plugin.json" of a plug-in package: its id, name, version, the plug-in interface it needs, its
// kinds, binaries, source and filter types and permissions, checked before anything is installed,
// and whether this build can run it.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "bundle/package/package_error.h"
#include "bundle/records/hardware/runtime_hardware.h"
#include "json/value.h"

namespace tandra::bundle {

struct PluginSourceType {
    std::string id;
    std::string name;
    bool video = true;
    bool audio = false;

    friend bool operator==(const PluginSourceType&, const PluginSourceType&) = default;
};

struct PluginFilterType {
    std::string id;
    std::string name;

    friend bool operator==(const PluginFilterType&, const PluginFilterType&) = default;
};

struct PluginManifest {
    std::string id;
    std::string name;
    std::string version;
    uint64_t abi_major = 0;
    uint64_t abi_min_minor = 0;
    std::vector<std::string> kinds;
    std::vector<std::string> platforms;
    std::vector<std::pair<std::string, std::string>> binaries;  // platform, path; by platform
    std::vector<PluginSourceType> source_types;
    std::vector<PluginFilterType> filter_types;
    std::optional<Hardware> hardware;  // the runtimes and graphics cards it needs, when it says
    std::vector<std::string> permissions;
};

inline constexpr uint64_t plugin_abi_major = 1;
inline constexpr uint64_t plugin_abi_minor = 5;

// At most 128 bytes, two or more "."-separated labels of ASCII letters, digits, "_" and "-".
bool is_plugin_id(std::string_view id);
// 1 to 64 bytes of "a"-"z", "0"-"9", "_" and "-".
bool is_type_id(std::string_view id);
// A version of three numbers that can also name one folder.
bool is_folder_version(std::string_view version);

// has_file: whether the package lists a file of that exact name.
std::expected<PluginManifest, PackageError> check_plugin_json(
    const json::Value& value, const std::function<bool(std::string_view)>& has_file);

// Why this build cannot run the plug-in, or nothing when it can.
std::optional<std::string> check_runs_here(const PluginManifest& manifest);

// "This plugin's plugin.json is wrong: " + detail + ".".
PackageError plugin_json_error(std::string_view detail);

}  // namespace tandra::bundle
