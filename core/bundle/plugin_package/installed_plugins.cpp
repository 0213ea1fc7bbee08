#include "bundle/plugin_package/installed_plugins.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

#include "base/unicode.h"
#include "bundle/package/entry_name.h"
#include "bundle/package/opened_package.h"
#include "bundle/package/package_kinds.h"
#include "bundle/package/package_writer.h"
#include "bundle/package/trusted_keys.h"
#include "bundle/records/documents/plugin_lists.h"
#include "json/text_reader.h"
#include "model/collection/data_folder.h"

namespace tandra::bundle {
namespace {

namespace fs = std::filesystem;

std::optional<std::string> file_text(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return std::nullopt;
    }
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) {
        return std::nullopt;
    }
    return bytes;
}

PackageError message(std::string text) {
    return package_fault(PackageFault::message, std::move(text));
}

bool same_digest(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::ranges::equal(a, b, [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

const Entry* listed(const Manifest& manifest, std::string_view path) {
    const auto found = std::ranges::find(manifest.contents, path, &Entry::path);
    return found == manifest.contents.end() ? nullptr : &*found;
}

}  // namespace

std::string_view plugin_trust_text(PluginTrust trust) {
    switch (trust) {
        case PluginTrust::first_party:
            return "first_party";
        case PluginTrust::verified:
            return "verified";
        case PluginTrust::community:
            break;
    }
    return "community";
}

std::string_view plugin_trust_words(PluginTrust trust) {
    switch (trust) {
        case PluginTrust::first_party:
            return "Made by Brackwater Media, Tandra Studio's publisher";
        case PluginTrust::verified:
            return "Reviewed and listed by Tandra Studio's publisher";
        case PluginTrust::community:
            break;
    }
    return "Not reviewed: runs on its own, with only what it asks for";
}

json::Value plugin_to_json(const InstalledPlugin& plugin) {
    const auto type_id = [&](const std::string& id) { return "plugin." + plugin.id + "/" + id; };
    json::Array sources;
    for (const PluginSourceType& type : plugin.source_types) {
        sources.emplace_back(json::Object{{"id", type.id}, {"name", type.name}, {"video", type.video},
                                          {"audio", type.audio}, {"type_id", type_id(type.id)}});
    }
    json::Array filters;
    for (const PluginFilterType& type : plugin.filter_types) {
        filters.emplace_back(json::Object{{"id", type.id}, {"name", type.name}, {"type_id", type_id(type.id)}});
    }
    json::Array permissions;
    for (const std::string& permission : plugin.permissions) {
        permissions.emplace_back(permission);
    }
    json::Object out;
    out.emplace("id", plugin.id);
    out.emplace("name", plugin.name);
    out.emplace("version", plugin.version);
    out.emplace("trust", plugin_trust_text(plugin.trust));
    out.emplace("trust_words", plugin_trust_words(plugin.trust));
    out.emplace("revoked", nullptr);
    out.emplace("source_types", std::move(sources));
    out.emplace("filter_types", std::move(filters));
    out.emplace("permissions", std::move(permissions));
    out.emplace("unrunnable", plugin.unrunnable ? json::Value(*plugin.unrunnable) : json::Value(nullptr));
    out.emplace("dir", plugin.dir.string());
    out.emplace("phase", nullptr);
    return json::Value(std::move(out));
}

fs::path plugins_folder() {
    if (const char* folder = std::getenv("TANDRA_PLUGINS_DIR"); folder != nullptr && *folder != '\0') {
        return folder;
    }
    return data_dir() / "plugins";
}

std::expected<fs::path, PackageError> plugin_folder(const fs::path& root, std::string_view id) {
    if (!is_plugin_id(id)) {
        return std::unexpected(message("\"" + std::string(id) + "\" isn't a plugin id"));
    }
    return root / std::string(id);
}

std::expected<InstalledPlugin, PackageError> check_installed_version(const fs::path& dir,
                                                                     std::string_view id_view,
                                                                     std::string_view version_view) {
    const std::string id(id_view);
    const std::string version(version_view);
    auto manifest_bytes = file_text(dir / "manifest.json");
    if (!manifest_bytes) {
        return std::unexpected(message(id + " " + version + " is missing its manifest"));
    }
    auto read = parse_manifest(*manifest_bytes);
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    const Manifest& manifest = read->manifest;
    if (manifest.type != PackageType::plugin) {
        return std::unexpected(message(id + " " + version + " isn't a plugin"));
    }
    Signing signing = Signing::unsigned_package;
    if (auto signature = file_text(dir / "signature.ed25519")) {
        auto state = verify_signature(*manifest_bytes, *signature, built_in_trusted_keys());
        if (!state) {
            return std::unexpected(package_fault(PackageFault::bad_signature));
        }
        signing = state->signing;
        if (auto counter = file_text(dir / "countersignature.ed25519")) {
            auto checked = verify_countersignature(*manifest_bytes, *signature, *counter, built_in_trusted_keys());
            if (!checked) {
                return std::unexpected(package_fault(PackageFault::bad_signature));
            }
            if (checked->trusted_key) {
                signing = Signing::listed;
            }
        }
    }
    const Entry* plugin_entry = listed(manifest, "plugin.json");
    if (plugin_entry == nullptr) {
        return std::unexpected(message(id + "'s manifest doesn't list plugin.json"));
    }
    auto digest = hash_file(dir / "plugin.json");
    if (!digest) {
        return std::unexpected(io_fault(digest.error()));
    }
    if (!same_digest(*digest, plugin_entry->sha256)) {
        return std::unexpected(
            package_fault(PackageFault::changed, id + "'s plugin.json was changed after it was installed"));
    }
    auto plugin_text = file_text(dir / "plugin.json");
    if (!plugin_text) {
        return std::unexpected(io_fault(errno == 0 ? EIO : errno));
    }
    auto value = json::parse_json_value(*plugin_text);
    if (!value) {
        return std::unexpected(message("plugin.json: " + value.error().text()));
    }
    auto checked = check_plugin_json(*value, [&](std::string_view name) { return listed(manifest, name) != nullptr; });
    if (!checked) {
        return std::unexpected(std::move(checked.error()));
    }
    if (checked->id != id || checked->version != version) {
        return std::unexpected(message(id + " " + version + "'s plugin.json says " + checked->id + " " +
                                       checked->version));
    }
    InstalledPlugin plugin;
    plugin.id = checked->id;
    plugin.name = checked->name;
    plugin.version = checked->version;
    plugin.dir = dir;
    plugin.source_types = checked->source_types;
    plugin.filter_types = checked->filter_types;
    plugin.permissions = checked->permissions;
    for (const auto& [platform, path] : checked->binaries) {
        if (platform == this_platform) {
            plugin.binary = dir / path;
            if (const Entry* entry = listed(manifest, path)) {
                plugin.binary_sha256 = entry->sha256;
            }
        }
    }
    plugin.unrunnable = check_runs_here(*checked);
    plugin.hardware = checked->hardware;
    plugin.trust = signing == Signing::publisher ? PluginTrust::first_party
                   : signing == Signing::listed  ? PluginTrust::verified
                                                 : PluginTrust::community;
    return plugin;
}

std::expected<InstalledPlugin, PackageError> read_installed_plugin(const fs::path& root, std::string_view id) {
    auto folder = plugin_folder(root, id);
    if (!folder) {
        return std::unexpected(std::move(folder.error()));
    }
    auto current = file_text(*folder / "current");
    if (!current) {
        return std::unexpected(message(std::string(id) + " isn't installed"));
    }
    const std::string version(trim_white_space(*current));
    if (!is_folder_version(version)) {
        return std::unexpected(message(std::string(id) + "'s installed version is unreadable"));
    }
    return check_installed_version(*folder / version, id, version);
}

std::expected<std::string, PackageError> read_installed_file(const InstalledPlugin& plugin, std::string_view name) {
    if (auto checked = check_package_entry_name(name); !checked) {
        return std::unexpected(std::move(checked.error()));
    }
    auto manifest_bytes = file_text(plugin.dir / "manifest.json");
    if (!manifest_bytes) {
        return std::unexpected(message(plugin.id + " " + plugin.version + " is missing its manifest"));
    }
    auto read = parse_manifest(*manifest_bytes);
    if (!read) {
        return std::unexpected(std::move(read.error()));
    }
    const Entry* entry = listed(read->manifest, name);
    if (entry == nullptr) {
        return std::unexpected(message(plugin.name + " doesn't list " + std::string(name)));
    }
    auto bytes = file_text(plugin.dir / std::string(name));
    if (!bytes) {
        return std::unexpected(io_fault(errno == 0 ? EIO : errno));
    }
    if (!same_digest(sha256_hex(*bytes), entry->sha256)) {
        return std::unexpected(package_fault(
            PackageFault::changed, plugin.id + "'s " + std::string(name) + " was changed after it was installed"));
    }
    return std::move(*bytes);
}

InstalledList list_installed_plugins(const fs::path& root) {
    InstalledList list;
    std::error_code code;
    fs::directory_iterator entries(root, code);
    if (code) {
        return list;
    }
    std::vector<std::string> names;
    for (const auto& entry : entries) {
        std::error_code status_code;
        const auto status = entry.symlink_status(status_code);
        const std::string name = entry.path().filename().string();
        if (!status_code && status.type() == fs::file_type::directory && !name.starts_with(".")) {
            names.push_back(name);
        }
    }
    std::ranges::sort(names);
    for (const std::string& name : names) {
        auto plugin = read_installed_plugin(root, name);
        if (plugin) {
            list.installed.push_back(std::move(*plugin));
        } else {
            list.broken.emplace_back(name, package_error_text(plugin.error()));
        }
    }
    return list;
}

}  // namespace tandra::bundle
