#include "bundle/plugin_package/plugin_manifest.h"

#include <algorithm>
#include <array>
#include <map>

#include "base/unicode.h"
#include "bundle/package/entry_name.h"
#include "bundle/package/package_kinds.h"
#include "bundle/records/documents/plugin_lists.h"
#include "bundle/records/hardware/hardware_check.h"

namespace tandra::bundle {
namespace {

constexpr std::array<std::string_view, 5> platform_words = {
    "windows-x64", "windows-arm64", "macos-universal", "linux-x64", "linux-arm64"};

std::string in_quotes(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

std::string text_of(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    const std::string* text = member == nullptr ? nullptr : member->if_string();
    return text == nullptr ? std::string() : *text;
}

std::vector<std::string> string_list(const json::Value& value, std::string_view key) {
    std::vector<std::string> texts;
    const json::Value* member = value.find(key);
    if (const json::Array* array = member == nullptr ? nullptr : member->if_array()) {
        for (const json::Value& element : *array) {
            if (const std::string* text = element.if_string()) {
                texts.push_back(*text);
            }
        }
    }
    return texts;
}

bool blank(std::string_view text) {
    return trim_white_space(text).empty();
}

const uint64_t* whole_number(const json::Value* value) {
    return value == nullptr ? nullptr : std::get_if<uint64_t>(&value->data);
}

}  // namespace

bool is_plugin_id(std::string_view id) {
    if (id.size() > 128) {
        return false;
    }
    size_t labels = 0;
    size_t start = 0;
    while (true) {
        const size_t dot = id.find('.', start);
        const std::string_view label = id.substr(start, dot == std::string_view::npos ? id.npos : dot - start);
        if (label.empty() || !std::ranges::all_of(label, [](char c) {
                return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                       c == '_' || c == '-';
            })) {
            return false;
        }
        ++labels;
        if (dot == std::string_view::npos) {
            break;
        }
        start = dot + 1;
    }
    return labels >= 2;
}

bool is_type_id(std::string_view id) {
    return !id.empty() && id.size() <= 64 && std::ranges::all_of(id, [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

bool is_folder_version(std::string_view version) {
    return is_valid_version(version) && version.find('/') == std::string_view::npos &&
           version.find('\\') == std::string_view::npos && check_package_entry_name(version).has_value();
}

PackageError plugin_json_error(std::string_view detail) {
    return package_fault(PackageFault::message,
                         "This plugin's plugin.json is wrong: " + std::string(detail) + ".");
}

std::expected<PluginManifest, PackageError> check_plugin_json(
    const json::Value& value, const std::function<bool(std::string_view)>& has_file) {
    PluginManifest manifest;
    manifest.id = text_of(value, "id");
    manifest.name = text_of(value, "name");
    manifest.version = text_of(value, "version");
    if (!is_plugin_id(manifest.id)) {
        return std::unexpected(plugin_json_error("its id " + in_quotes(manifest.id) +
                                                 " isn't reverse-DNS (com.example.plugin)"));
    }
    if (blank(manifest.name)) {
        return std::unexpected(plugin_json_error("it has no name"));
    }
    if (blank(manifest.version)) {
        return std::unexpected(plugin_json_error("it has no version (three numbers, like 1.0.0)"));
    }
    if (!is_folder_version(manifest.version)) {
        return std::unexpected(plugin_json_error("its version " + in_quotes(manifest.version) +
                                                 " isn't three numbers, like 1.0.0"));
    }
    const json::Value* abi = value.find("abi");
    const uint64_t* major = abi == nullptr ? nullptr : whole_number(abi->find("major"));
    const uint64_t* min_minor = abi == nullptr ? nullptr : whole_number(abi->find("minMinor"));
    if (major == nullptr || min_minor == nullptr) {
        return std::unexpected(plugin_json_error("it has no abi {major, minMinor}"));
    }
    manifest.abi_major = *major;
    manifest.abi_min_minor = *min_minor;
    manifest.kinds = string_list(value, "kinds");
    if (manifest.kinds.empty()) {
        return std::unexpected(plugin_json_error("it lists no kinds"));
    }
    if (auto unknown = first_unknown_kind(manifest.kinds)) {
        return std::unexpected(plugin_json_error(in_quotes(*unknown) + " isn't a kind of plugin"));
    }
    std::map<std::string, std::string> binaries;
    if (const json::Value* member = value.find("binaries"); member && member->is_object()) {
        for (const auto& [platform, path] : *member->if_object()) {
            binaries.emplace(platform, path.is_string() ? *path.if_string() : std::string());
        }
    }
    for (const auto& [platform, path] : binaries) {
        if (std::ranges::find(platform_words, platform) == platform_words.end()) {
            return std::unexpected(plugin_json_error(in_quotes(platform) + " isn't a platform Studio runs on"));
        }
        if (!check_package_entry_name(path) || !has_file(path)) {
            return std::unexpected(
                plugin_json_error("its " + platform + " binary " + in_quotes(path) + " isn't in the file"));
        }
        if (!path.starts_with("bin/" + platform + "/")) {
            return std::unexpected(
                plugin_json_error("its " + platform + " binary must be under bin/" + platform + "/"));
        }
        manifest.platforms.push_back(platform);
        manifest.binaries.emplace_back(platform, path);
    }
    if (const json::Value* types = value.find("sourceTypes"); types && types->is_array()) {
        for (const json::Value& type : *types->if_array()) {
            PluginSourceType source{text_of(type, "id"), text_of(type, "name"), true, false};
            const json::Value* video = type.find("video");
            const json::Value* audio = type.find("audio");
            source.video = video != nullptr && video->if_bool() != nullptr ? *video->if_bool() : true;
            source.audio = audio != nullptr && audio->if_bool() != nullptr ? *audio->if_bool() : false;
            if (!is_type_id(source.id)) {
                return std::unexpected(plugin_json_error("source type " + in_quotes(source.id) +
                                                         " isn't an id ([a-z0-9_-])"));
            }
            if (blank(source.name)) {
                return std::unexpected(plugin_json_error("source type " + in_quotes(source.id) + " has no name"));
            }
            if (std::ranges::any_of(manifest.source_types, [&](const auto& t) { return t.id == source.id; })) {
                return std::unexpected(plugin_json_error("source type " + in_quotes(source.id) + " is listed twice"));
            }
            manifest.source_types.push_back(std::move(source));
        }
    }
    const auto has = [&](std::string_view kind) { return std::ranges::find(manifest.kinds, kind) != manifest.kinds.end(); };
    if (has("source") && manifest.source_types.empty()) {
        return std::unexpected(plugin_json_error("a source plugin lists its sourceTypes"));
    }
    if (const json::Value* types = value.find("filterTypes"); types && types->is_array()) {
        for (const json::Value& type : *types->if_array()) {
            PluginFilterType filter{text_of(type, "id"), text_of(type, "name")};
            if (!is_type_id(filter.id)) {
                return std::unexpected(plugin_json_error("filter type " + in_quotes(filter.id) +
                                                         " isn't an id ([a-z0-9_-])"));
            }
            if (blank(filter.name)) {
                return std::unexpected(plugin_json_error("filter type " + in_quotes(filter.id) + " has no name"));
            }
            if (std::ranges::any_of(manifest.filter_types, [&](const auto& t) { return t.id == filter.id; }) ||
                std::ranges::any_of(manifest.source_types, [&](const auto& t) { return t.id == filter.id; })) {
                return std::unexpected(plugin_json_error("type " + in_quotes(filter.id) + " is listed twice"));
            }
            manifest.filter_types.push_back(std::move(filter));
        }
    }
    if (has("filter") && manifest.filter_types.empty() && manifest.source_types.empty()) {
        return std::unexpected(plugin_json_error("a filter plugin lists its filterTypes"));
    }
    if (!manifest.filter_types.empty() && manifest.abi_min_minor < 5) {
        return std::unexpected(plugin_json_error("audio filters need plugin ABI 1.5 (abi.minMinor 5)"));
    }
    if (const json::Value* hardware = value.find("hardware"); hardware != nullptr && !hardware->is_null()) {
        auto read = read_hardware(*hardware);
        if (!read) {
            return std::unexpected(
                plugin_json_error("its hardware field can't be read (" + read.error().text() + ")"));
        }
        if (std::optional<std::string> problem = check_hardware(*read, manifest.platforms, has_file)) {
            return std::unexpected(plugin_json_error(*problem));
        }
        manifest.hardware = std::move(*read);
    }
    manifest.permissions = string_list(value, "permissions");
    return manifest;
}

std::optional<std::string> check_runs_here(const PluginManifest& manifest) {
    if (manifest.abi_major != plugin_abi_major) {
        return manifest.name + " is built for plugin ABI " + std::to_string(manifest.abi_major) +
               "; this Studio runs ABI " + std::to_string(plugin_abi_major) + ".";
    }
    if (manifest.abi_min_minor > plugin_abi_minor) {
        return manifest.name + " needs a newer Tandra Studio (plugin ABI " + std::to_string(manifest.abi_major) +
               "." + std::to_string(manifest.abi_min_minor) + ").";
    }
    if (std::ranges::find(manifest.platforms, this_platform) == manifest.platforms.end()) {
        return manifest.name + " has no version for this computer (" + std::string(this_platform) + ").";
    }
    const auto has = [&](std::string_view kind) { return std::ranges::find(manifest.kinds, kind) != manifest.kinds.end(); };
    if (has("source") || (!manifest.filter_types.empty() && has("filter"))) {
        return std::nullopt;
    }
    std::string kinds;
    for (size_t i = 0; i < manifest.kinds.size(); ++i) {
        kinds += (i ? "/" : "") + manifest.kinds[i];
    }
    return manifest.name + " is a " + kinds + " plugin; this Studio runs source and audio filter plugins so far.";
}

}  // namespace tandra::bundle
