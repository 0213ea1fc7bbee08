#include "gallery/checks/content_checks.h"

#include <algorithm>
#include <ranges>

#include "base/joined.h"
#include "base/unicode.h"
#include "bundle/package/package_kinds.h"
#include "bundle/plugin_package/plugin_manifest.h"
#include "bundle/records/documents/plugin_lists.h"
#include "bundle/records/documents/preset_doc.h"
#include "bundle/records/hardware/runtime_downloads.h"
#include "bundle/records/hardware/runtime_hardware.h"
#include "bundle/theme/theme_header.h"
#include "bundle/theme/theme_package.h"
#include "gallery/checks/check_parts.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

using checks::check_of;

using bundle::PackageType;

constexpr size_t judged_leading_bytes = 16;
constexpr size_t theme_rule_leading_bytes = 64;

// The entry whole, else as much of its first bytes as a stopped stream delivers.
std::string entry_content(bundle::OpenedPackage& package, std::string_view path) {
    if (auto whole = bundle::read_listed_file(package, path)) {
        return std::move(*whole);
    }
    std::string kept;
    (void)bundle::stream_entry(package, path, [&](std::span<const char> chunk) {
        kept.append(chunk.data(), std::min(chunk.size(), judged_leading_bytes - kept.size()));
        return kept.size() >= judged_leading_bytes ? ECANCELED : 0;
    });
    return kept;
}

std::string lower_ascii(std::string_view text) {
    std::string out(text);
    std::ranges::transform(out, out.begin(), [](char c) {
        return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
    });
    return out;
}

// Where a plug-in's code of that word may lie: bin/<folder starting with the word>/...
bool code_in_place(std::string_view path, std::string_view word) {
    if (word == "script" || !path.starts_with("bin/")) {
        return false;
    }
    const std::string_view rest = path.substr(4);
    return rest.substr(0, rest.find('/')).starts_with(word);
}

std::string hardware_count_line(const bundle::Hardware& hardware) {
    const size_t backends = hardware.backends.size();
    const size_t runtimes = hardware.runtimes.size();
    return std::to_string(backends) + " backend" + (backends == 1 ? "" : "s") + ", " +
           std::to_string(runtimes) + " runtime" + (runtimes == 1 ? "" : "s");
}

// The allow-list as the hardware problem names it: host and path prefix, from the Python
// Package Index's file host to the site of the ONNX Runtime releases.
std::string vendor_locations() {
    std::vector<std::string> locations;
    for (const bundle::DownloadHost& host : std::views::reverse(bundle::download_hosts)) {
        locations.push_back(std::string(host.host) + std::string(host.path_prefix));
    }
    return joined(locations, ", ");
}

CheckResult hardware_check(const std::optional<bundle::Hardware>& hardware) {
    constexpr std::string_view id = "hardware";
    constexpr std::string_view title = "Hardware requirements";
    if (!hardware) {
        return check_of(id, title, CheckStatus::pass, {"no hardware requirements declared"});
    }
    std::vector<std::string> problems;
    std::vector<std::string> notes;
    for (const auto& [runtime, platforms] : hardware->runtimes) {
        for (const auto& [key, asset] : platforms) {
            const std::string where = "runtime " + runtime + " (" + key + "): ";
            for (const bundle::Package& package : asset.packages) {
                if (!bundle::is_allowed_download_url(package.url)) {
                    problems.push_back(where + package.url + " isn't on a vendor's own host (" +
                                       vendor_locations() + ")");
                }
                if (package.bytes == 0) {
                    problems.push_back(where + package.name + " " + package.version +
                                       " has no size (bytes); fill in the package's size before "
                                       "publishing");
                }
            }
        }
    }
    for (const bundle::Backend& backend : hardware->backends) {
        if (!backend.timed && backend.gpu && !backend.gpu->min_free_memory_mb) {
            notes.push_back("backend " + backend.id + " isn't timed and gives no minFreeMemoryMB");
        }
    }
    if (trim_white_space(hardware->summary).empty()) {
        notes.emplace_back("no hardware summary: the gallery page shows no requirements line");
    }
    if (!problems.empty()) {
        problems.insert(problems.end(), notes.begin(), notes.end());
        return check_of(id, title, CheckStatus::fail, std::move(problems));
    }
    std::vector<std::string> details{hardware_count_line(*hardware)};
    if (!notes.empty()) {
        details.insert(details.end(), notes.begin(), notes.end());
        return check_of(id, title, CheckStatus::warn, std::move(details));
    }
    details.push_back(hardware->summary);
    return check_of(id, title, CheckStatus::pass, std::move(details));
}

CheckResult host_check(const bundle::PluginManifest& manifest) {
    std::vector<std::string> problems;
    if (manifest.abi_major != bundle::plugin_abi_major ||
        manifest.abi_min_minor > bundle::plugin_abi_minor) {
        problems.push_back("it needs plugin ABI " + std::to_string(manifest.abi_major) + "." +
                           std::to_string(manifest.abi_min_minor) + "; Studio runs " +
                           std::to_string(bundle::plugin_abi_major) + "." +
                           std::to_string(bundle::plugin_abi_minor));
    }
    const auto declares = [&](std::string_view kind) {
        return std::ranges::find(manifest.kinds, kind) != manifest.kinds.end();
    };
    // The host runs source plug-ins, and filter plug-ins that name their filter types.
    if (!declares("source") && !(declares("filter") && !manifest.filter_types.empty())) {
        problems.push_back("it's a " + joined(manifest.kinds, "/") +
                           " plugin; Studio's host runs source plugins so far");
    }
    std::vector<std::string> platforms;
    for (const auto& [platform, path] : manifest.binaries) {
        platforms.push_back(platform);
    }
    if (platforms.empty()) {
        problems.emplace_back("it carries no binary for any platform");
    } else if (std::ranges::find(platforms, bundle::this_platform) == platforms.end()) {
        problems.push_back("it carries no binary for this computer (" +
                           std::string(bundle::this_platform) + ")");
    }
    if (!problems.empty()) {
        return check_of("host", "Studio can run it", CheckStatus::fail, std::move(problems));
    }
    std::vector<std::string> names;
    for (const bundle::PluginSourceType& type : manifest.source_types) {
        names.push_back(type.name);
    }
    return check_of("host", "Studio can run it", CheckStatus::pass,
                    {"runs out of process on " + joined(platforms, ", ") + " (" +
                     joined(names, ", ") + ")"});
}

}  // namespace

std::optional<std::string_view> code_word(std::string_view leading) {
    const auto starts = [&](std::string_view bytes) { return leading.starts_with(bytes); };
    if (starts("\x7f" "ELF")) {
        return "linux";
    }
    if (starts("MZ")) {
        return "windows";
    }
    if (starts("\xfe\xed\xfa\xce") || starts("\xfe\xed\xfa\xcf") || starts("\xce\xfa\xed\xfe") ||
        starts("\xcf\xfa\xed\xfe") || starts("\xca\xfe\xba\xbe")) {
        return "macos";
    }
    if (starts("#!")) {
        return "script";
    }
    return std::nullopt;
}

std::optional<bundle::PackageError> check_preset_document(const json::Value& document) {
    using bundle::PackageFault;
    const json::Value* schema = document.is_object() ? document.find("schema") : nullptr;
    if (schema == nullptr || !schema->is_string() || *schema->if_string() != bundle::preset_schema) {
        return bundle::package_fault(PackageFault::message, "This isn't a Tandra preset.");
    }
    if (const json::Value* version = document.find("schema_version")) {
        if (const uint64_t* number = std::get_if<uint64_t>(&version->data); number && *number > 1) {
            bundle::PackageError error =
                bundle::package_fault(PackageFault::too_new, "a newer Tandra Studio");
            error.format = static_cast<uint32_t>(std::min<uint64_t>(*number, UINT32_MAX));
            return error;
        }
    }
    if (const json::Value* kind = document.find("kind");
        kind != nullptr && kind->is_string() && *kind->if_string() == "transition") {
        return bundle::package_fault(
            PackageFault::message,
            "This preset is a transition, which this version of Studio doesn't have yet.");
    }
    return std::nullopt;
}

std::optional<bundle::PackageError> inspect_theme_package(bundle::OpenedPackage& package) {
    bool fonts = false;
    bool licenses = false;
    for (const bundle::Entry& entry : package.manifest.contents) {
        auto bytes = bundle::read_listed_file(package, entry.path);
        if (!bytes) {
            return bytes.error();
        }
        const std::string lower = lower_ascii(entry.path);
        const bool license = lower.starts_with("licenses/");
        const std::string_view seen =
            license ? std::string_view(*bytes)
                    : std::string_view(*bytes).substr(0, theme_rule_leading_bytes);
        if (auto refused = bundle::check_theme_entry(entry.path, seen)) {
            return bundle::package_fault(bundle::PackageFault::unsafe, std::move(*refused));
        }
        fonts = fonts || entry.path.starts_with("fonts/");
        licenses = licenses || license;
    }
    if (fonts && !licenses) {
        return bundle::package_fault(
            bundle::PackageFault::message,
            "this theme bundles fonts without their license (LICENSES/ is required with fonts)");
    }
    auto theme = bundle::read_listed_file(package, "theme.json");
    if (!theme) {
        return theme.error();
    }
    if (auto header = bundle::read_theme_header(*theme); !header) {
        return header.error();
    }
    return std::nullopt;
}

ContentsResult check_contents(bundle::OpenedPackage& package, PackageType kind) {
    ContentsResult result;
    std::vector<std::string> problems;
    const std::string noun(bundle::kind_word(kind));
    for (const bundle::Entry& entry : package.manifest.contents) {
        const std::string& path = entry.path;
        const std::string content = entry_content(package, path);
        if (const auto word = code_word(content)) {
            if (kind == PackageType::plugin) {
                if (!code_in_place(path, *word)) {
                    const std::string folder = *word == "script" ? "<platform>" : std::string(*word);
                    problems.push_back(path + " is " + std::string(*word) + " code outside bin/" +
                                       folder +
                                       " (code lives only in bin/<platform>/, built for that "
                                       "platform)");
                }
            } else {
                problems.push_back(path + " is " + std::string(*word) + " code; a " + noun +
                                   " never carries code");
            }
        }
        if (path.starts_with("ui/") && lower_ascii(path).ends_with(".css")) {
            result.stylesheets.emplace_back(path, with_replacement_characters(content));
        }
        if (kind == PackageType::plugin && path == "plugin.json") {
            if (auto parsed = json::parse_json_value(content)) {
                result.plugin_json = std::move(*parsed);
            }
        }
    }
    if (kind == PackageType::theme) {
        if (auto error = inspect_theme_package(package)) {
            problems.push_back(bundle::package_error_text(*error));
        }
    } else if (kind == PackageType::preset) {
        auto document = bundle::read_json_entry(package, "preset.json");
        if (!document) {
            problems.push_back(bundle::package_error_text(document.error()));
        } else if (auto refused = check_preset_document(*document)) {
            problems.push_back(bundle::package_error_text(*refused));
        }
    }
    constexpr std::string_view id = "contents";
    constexpr std::string_view title = "Nothing unexpected inside";
    if (!problems.empty()) {
        result.contents = check_of(id, title, CheckStatus::fail, std::move(problems));
    } else {
        result.contents = check_of(
            id, title, CheckStatus::pass,
            {std::to_string(package.manifest.contents.size()) + " files, none of them code" +
             (kind == PackageType::plugin ? " outside bin/<platform>/" : "")});
    }
    return result;
}

PermissionsResult check_permissions(bundle::OpenedPackage& package, PackageType kind,
                                    const std::optional<json::Value>& plugin_json) {
    constexpr std::string_view id = "permissions";
    constexpr std::string_view title = "Permissions Studio understands";
    PermissionsResult result;
    if (kind != PackageType::plugin) {
        result.checks.push_back(check_of(
            id, title, CheckStatus::pass,
            {"A " + std::string(bundle::kind_word(kind)) +
             " holds no code and asks for no permissions."}));
        return result;
    }
    if (!plugin_json) {
        result.checks.push_back(check_of(id, title, CheckStatus::fail, {"There's no plugin.json."}));
        return result;
    }
    auto manifest = bundle::check_plugin_json(
        *plugin_json, [&](std::string_view name) { return bundle::package_lists(package, name); });
    std::optional<bundle::Hardware> hardware;
    if (manifest) {
        if (const json::Value* member = plugin_json->find("hardware")) {
            auto read = bundle::read_hardware(*member);
            if (!read) {
                manifest = std::unexpected(
                    bundle::plugin_json_error("its hardware can't be read (" + read.error().text() + ")"));
            } else {
                hardware = std::move(*read);
            }
        }
    }
    if (!manifest) {
        result.checks.push_back(check_of(id, title, CheckStatus::fail,
                                         {bundle::package_error_text(manifest.error())}));
        return result;
    }
    result.id = manifest->id;
    result.version = manifest->version;
    result.permissions = bundle::describe_permissions(manifest->permissions);
    const auto unknown = bundle::unknown_permissions(manifest->permissions);
    if (!unknown.empty()) {
        result.checks.push_back(check_of(id, title, CheckStatus::fail,
                                         bundle::unknown_permission_messages(unknown)));
    } else if (std::ranges::any_of(result.permissions,
                                   [](const bundle::PermissionInfo& p) { return p.sensitive; })) {
        result.checks.push_back(check_of(
            id, title, CheckStatus::warn,
            {bundle::permission_sentence("plugin", manifest->permissions),
             "Some of these reach outside Studio or act on the stream: the reviewer checks each "
             "is needed."}));
    } else {
        result.checks.push_back(check_of(id, title, CheckStatus::pass,
                                         {bundle::permission_sentence("plugin", manifest->permissions)}));
    }
    result.checks.push_back(host_check(*manifest));
    result.checks.push_back(hardware_check(hardware));
    return result;
}

}  // namespace tandra
