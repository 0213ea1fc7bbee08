#include "bundle/theme/bundle_summary.h"

#include <cmath>
#include <set>
#include <utility>

#include "base/joined.h"
#include "bundle/package/opened_package.h"
#include "bundle/package/package_kinds.h"
#include "bundle/plugin_package/plugin_manifest.h"
#include "bundle/preset/preset_check.h"
#include "bundle/records/documents/profile.h"
#include "bundle/theme/theme_header.h"

namespace tandra::bundle {
namespace {

const json::Array* array_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member == nullptr ? nullptr : member->if_array();
}

uint64_t array_length(const json::Value& value, std::string_view key) {
    const json::Array* array = array_member(value, key);
    return array == nullptr ? 0 : array->size();
}

const std::string* text_member(const json::Value& value, std::string_view key) {
    const json::Value* member = value.find(key);
    return member == nullptr ? nullptr : member->if_string();
}

// One decimal, or none, rounded to the nearest with ties to even (the current rounding mode).
std::string quoted(std::string_view name) {
    return "\u201c" + std::string(name) + "\u201d";
}

std::vector<std::string> scene_lines(const json::Value& document) {
    std::vector<std::string> lines;
    lines.push_back(count_phrase(array_length(document, "scenes"), "scene", "scenes"));
    uint64_t unowned = 0;
    uint64_t dynamic = 0;
    if (const json::Array* sources = array_member(document, "sources")) {
        for (const json::Value& source : *sources) {
            const json::Value* owner = source.find("owner");
            if (!source.is_object() || owner == nullptr || owner->is_null()) {
                ++unowned;
            }
            const std::string* type = text_member(source, "type_id");
            if (type != nullptr && *type == "tandra.dynamic") {
                ++dynamic;
            }
        }
    }
    lines.push_back(count_phrase(unowned, "source", "sources"));
    if (const uint64_t rules = array_length(document, "rules")) {
        lines.push_back(count_phrase(rules, "automation", "automations"));
    }
    if (const uint64_t detectors = array_length(document, "detectors")) {
        lines.push_back(count_phrase(detectors, "Duvuva Zizovu detector", "Duvuva Zizovu detectors"));
    }
    if (dynamic > 0) {
        lines.push_back(count_phrase(dynamic, "Dynamic Source", "Dynamic Sources"));
    }
    return lines;
}

std::expected<std::vector<std::string>, PackageError> profile_lines(const json::Value& document) {
    auto profile = read_profile(document);
    if (!profile) {
        return std::unexpected(package_fault(PackageFault::bad_manifest,
                                             "profile.json: " + profile.error().text()));
    }
    std::vector<std::string> lines;
    if (!profile->canvases.empty()) {
        lines.emplace_back("canvas sizes");
    }
    uint64_t destinations = 0;
    for (const char* key : {"destinations/platforms", "destinations/whip"}) {
        const auto found = profile->settings.find(key);
        if (found != profile->settings.end() && found->second.is_array()) {
            destinations += found->second.if_array()->size();
        }
    }
    if (destinations > 0) {
        lines.push_back(count_phrase(destinations, "destination (no keys)", "destinations (no keys)"));
    }
    for (const auto& [key, value] : profile->settings) {
        if (key.starts_with("audio/")) {
            lines.emplace_back("audio");
            break;
        }
    }
    if (profile->layout) {
        lines.emplace_back("dock layout");
    }
    return lines;
}

std::string plugin_trust_line(Signing signing) {
    switch (signing) {
        case Signing::publisher:
            return "Made by Brackwater Media, Tandra Studio's publisher";
        case Signing::listed:
            return "Reviewed and listed by Tandra Studio's publisher";
        case Signing::unsigned_package:
        case Signing::self_signed:
            break;
    }
    return "Not reviewed: runs on its own, with only what it asks for";
}

std::vector<std::string> plugin_lines(const PluginManifest& plugin, Signing signing) {
    std::vector<std::string> lines{plugin.name + " " + plugin.version};
    std::vector<std::string> types;
    for (const PluginSourceType& type : plugin.source_types) {
        types.push_back(type.name);
    }
    lines.push_back(joined(plugin.kinds, ", "));
    if (!types.empty()) {
        lines.push_back(joined(types, ", "));
    }
    lines.push_back(plugin_trust_line(signing));
    return lines;
}

std::vector<std::string> preset_lines(const json::Value& document, std::vector<std::string>& warnings) {
    const std::string* kind = text_member(document, "kind");
    std::string line;
    if (kind != nullptr) {
        if (*kind == "scene") {
            line = "a scene";
        } else if (*kind == "source") {
            line = "a layer";
        } else if (*kind == "dynamic") {
            line = "a Dynamic Source and its library";
        } else if (*kind == "automation") {
            line = "an automation";
        } else {
            line = *kind;
        }
    }
    std::vector<std::string> lines{line};
    if (const uint64_t sources = array_length(document, "sources"); sources > 1) {
        lines.push_back(std::to_string(sources) + " sources");
    }
    if (kind != nullptr && *kind == "automation") {
        const json::Value* refs = document.find("refs");
        const json::Object* object = refs == nullptr ? nullptr : refs->if_object();
        if (object == nullptr || !object->empty()) {
            warnings.emplace_back(
                "This automation acts on scenes and layers by name; they need to be in the "
                "collection you drop it into.");
        }
    }
    return lines;
}

std::vector<std::string> backup_lines(const json::Value& document, const Manifest& manifest) {
    std::vector<std::string> lines{
        count_phrase(array_length(document, "collections"), "scene collection", "scene collections")};
    uint64_t themes = 0;
    for (const Entry& entry : manifest.contents) {
        if (!entry.path.starts_with("themes/")) {
            continue;
        }
        const auto slashes = std::ranges::count(entry.path, '/');
        if (entry.path.ends_with("/theme.json") || slashes == 1) {
            ++themes;
        }
    }
    if (themes > 0) {
        lines.push_back(count_phrase(themes, "theme", "themes"));
    }
    lines.emplace_back("settings and layout");
    return lines;
}

std::optional<std::string> left_out_warning(const Manifest& manifest) {
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const LeftOut& left : manifest.left_out) {
        if (seen.insert(left.name).second) {
            names.push_back(left.name);
        }
    }
    if (names.empty()) {
        return std::nullopt;
    }
    if (names.size() == 1) {
        return "1 file wasn't in the file (not found when it was made): " + names.front() +
               ". It shows as missing until you add it.";
    }
    std::vector<std::string> first(names.begin(), names.begin() + std::min<size_t>(names.size(), 5));
    std::string text = std::to_string(names.size()) +
                       " files weren't in the file (not found when it was made): " + joined(first, ", ");
    if (names.size() > 5) {
        text += " and " + std::to_string(names.size() - 5) + " more";
    }
    return text + ". They show as missing until you add them.";
}

std::string headline(PackageType kind, std::string_view name, const std::vector<std::string>& lines) {
    const std::string contents = joined(lines, ", ");
    switch (kind) {
        case PackageType::scenes:
            return "Import " + quoted(name) + ": " + contents + "?";
        case PackageType::profile:
            return "Apply the settings " + quoted(name) + ": " + contents + "?";
        case PackageType::theme:
            return "Install the theme " + quoted(name) + ": " + contents + "?";
        case PackageType::plugin:
            return quoted(name) + " is a plugin";
        case PackageType::preset:
            return "Add " + quoted(name) + " to this collection: " + contents + "?";
        case PackageType::backup:
            break;
    }
    return "Restore this backup: " + contents + "?";
}

json::Value optional_text(const std::optional<std::string>& text) {
    return text ? json::Value(*text) : json::Value(nullptr);
}

json::Value text_list(const std::vector<std::string>& texts) {
    json::Array out;
    for (const std::string& text : texts) {
        out.emplace_back(text);
    }
    return json::Value(std::move(out));
}

}  // namespace

std::string count_phrase(uint64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::expected<BundleSummary, PackageError> summarize_bundle(const std::filesystem::path& path) {
    auto package = open_package(path, std::nullopt);
    if (!package) {
        return std::unexpected(std::move(package.error()));
    }
    const Manifest& manifest = package->manifest;
    BundleSummary summary;
    summary.kind = std::string(kind_type_text(manifest.type));
    summary.kind_label = std::string(kind_word(manifest.type));
    summary.name = manifest.name;
    summary.description = manifest.description;
    summary.created = manifest.created;
    summary.app = manifest.app;
    summary.file_bytes = package->size;
    summary.media_files = count_media_entries(manifest.contents);
    summary.media_bytes = listed_media_bytes(*package);
    summary.signature = package->signature;
    summary.upgraded_from = package->upgraded_from;

    const std::string_view main = main_document_of(manifest.type);
    auto document = read_json_entry(*package, main);
    if (!document) {
        return std::unexpected(std::move(document.error()));
    }
    std::vector<std::string> kind_warnings;
    switch (manifest.type) {
        case PackageType::scenes:
            summary.contents = scene_lines(*document);
            break;
        case PackageType::profile: {
            auto lines = profile_lines(*document);
            if (!lines) {
                return std::unexpected(std::move(lines.error()));
            }
            summary.contents = std::move(*lines);
            break;
        }
        case PackageType::theme: {
            auto bytes = read_listed_file(*package, main);
            if (!bytes) {
                return std::unexpected(std::move(bytes.error()));
            }
            auto header = read_theme_header(*bytes);
            if (!header) {
                return std::unexpected(std::move(header.error()));
            }
            summary.contents.push_back(std::string(header->appearance == "light" ? "a light" : "a dark") +
                                       " theme");
            if (!header->author.empty()) {
                summary.contents.push_back("by " + header->author);
            }
            for (const Entry& entry : manifest.contents) {
                if (entry.path.starts_with("fonts/")) {
                    summary.contents.emplace_back(
                        "fonts (used by Studio only, never installed on your computer)");
                    break;
                }
            }
            if (!header->extends.empty()) {
                summary.theme_extends = header->extends;
            }
            break;
        }
        case PackageType::plugin: {
            auto plugin = check_plugin_json(*document, [&](std::string_view name) { return package_lists(*package, name); });
            if (!plugin) {
                return std::unexpected(std::move(plugin.error()));
            }
            summary.contents = plugin_lines(*plugin, package->signature.signing);
            summary.refused = check_runs_here(*plugin);
            break;
        }
        case PackageType::preset:
            if (auto checked = check_preset_value(*document); !checked) {
                return std::unexpected(std::move(checked.error()));
            }
            summary.contents = preset_lines(*document, kind_warnings);
            break;
        case PackageType::backup:
            summary.contents = backup_lines(*document, manifest);
            break;
    }
    if (summary.media_bytes > 0) {
        summary.contents.push_back(byte_size_text(summary.media_bytes) + " of media");
    }

    summary.warnings = std::move(kind_warnings);
    if (auto left_out = left_out_warning(manifest)) {
        summary.warnings.push_back(std::move(*left_out));
    }
    const bool personal = manifest.type == PackageType::profile || manifest.type == PackageType::backup;
    if (summary.signature.signing == Signing::unsigned_package && !personal) {
        summary.warnings.emplace_back(
            "Not signed: anyone could have made this file. Import it only if you trust where it "
            "came from.");
    } else if (summary.signature.signing == Signing::self_signed) {
        summary.warnings.emplace_back("Signed by its maker, not by Tandra Studio's publisher.");
    }
    if (summary.upgraded_from) {
        summary.warnings.push_back("Made by an older Tandra Studio (format " +
                                   std::to_string(*summary.upgraded_from) +
                                   "); it's brought up to date as it's imported.");
    }
    if (summary.signature.signing == Signing::publisher) {
        summary.trust = "Signed by Brackwater Media, Tandra Studio's publisher.";
    } else if (summary.signature.signing == Signing::listed) {
        summary.trust =
            "Made for Tandra: reviewed by Tandra Studio's team and countersigned by Brackwater "
            "Media (confirms the developer's signature).";
    }
    summary.headline = headline(manifest.type, manifest.name, summary.contents);
    summary.has_preview = manifest.thumbnail && package_lists(*package, *manifest.thumbnail);
    return summary;
}

std::expected<std::optional<std::string>, PackageError> bundle_preview(
    const std::filesystem::path& path) {
    auto package = open_package(path, std::nullopt);
    if (!package) {
        return std::unexpected(std::move(package.error()));
    }
    if (!package->manifest.thumbnail) {
        return std::optional<std::string>{};
    }
    auto bytes = read_listed_file(*package, *package->manifest.thumbnail);
    if (!bytes) {
        return std::unexpected(std::move(bytes.error()));
    }
    return std::optional<std::string>(std::move(*bytes));
}

json::Value signature_to_json(const SignatureState& signature) {
    json::Object out;
    switch (signature.signing) {
        case Signing::unsigned_package:
            out.emplace("state", "unsigned");
            break;
        case Signing::publisher:
            out.emplace("state", "publisher");
            out.emplace("key", signature.key);
            break;
        case Signing::self_signed:
            out.emplace("state", "self_signed");
            out.emplace("key", signature.key);
            break;
        case Signing::listed:
            out.emplace("state", "listed");
            out.emplace("key", signature.key);
            out.emplace("developer", signature.developer_key);
            break;
    }
    return json::Value(std::move(out));
}

json::Value summary_to_json(const BundleSummary& summary) {
    json::Object out;
    out.emplace("kind", summary.kind);
    out.emplace("kind_label", summary.kind_label);
    out.emplace("name", summary.name);
    out.emplace("description", optional_text(summary.description));
    out.emplace("created", summary.created);
    out.emplace("app", summary.app);
    out.emplace("file_bytes", summary.file_bytes);
    out.emplace("media_files", summary.media_files);
    out.emplace("media_bytes", summary.media_bytes);
    out.emplace("contents", text_list(summary.contents));
    out.emplace("headline", summary.headline);
    out.emplace("warnings", text_list(summary.warnings));
    out.emplace("signature", signature_to_json(summary.signature));
    out.emplace("trust", optional_text(summary.trust));
    out.emplace("upgraded_from", summary.upgraded_from ? json::Value(*summary.upgraded_from)
                                                       : json::Value(nullptr));
    out.emplace("has_preview", summary.has_preview);
    out.emplace("refused", optional_text(summary.refused));
    out.emplace("theme_extends", optional_text(summary.theme_extends));
    return json::Value(std::move(out));
}

}  // namespace tandra::bundle
