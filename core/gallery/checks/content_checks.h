#pragma once
// What may lie inside a package of each kind before it goes to the gallery: code only under
// bin/<platform>/ of a plug-in and never in a theme or preset, theme entries by the theme entry
// rule with fonts only beside their licences, a preset's document; then a plug-in's permissions,
// whether the studio's host can run it, and whether its hardware declaration is complete enough
// to publish. Every finding is a check's verdict, never an error.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "answers/replies/package_check.h"
#include "bundle/package/opened_package.h"
#include "bundle/package/permissions.h"
#include "json/value.h"

namespace tandra {

// "linux", "windows", "macos" or "script" by the first bytes, or none for anything else.
std::optional<std::string_view> code_word(std::string_view leading);

struct ContentsResult {
    CheckResult contents;
    std::vector<std::pair<std::string, std::string>> stylesheets;  // path, text; under "ui/"
    std::optional<json::Value> plugin_json;  // a plug-in's root "plugin.json", when JSON
};

ContentsResult check_contents(bundle::OpenedPackage& package, bundle::PackageType kind);

struct PermissionsResult {
    std::vector<CheckResult> checks;  // "permissions", then "host" and "hardware" when accepted
    std::optional<std::string> id;
    std::optional<std::string> version;
    std::vector<bundle::PermissionInfo> permissions;
};

PermissionsResult check_permissions(bundle::OpenedPackage& package, bundle::PackageType kind,
                                    const std::optional<json::Value>& plugin_json);

// The first fault of a theme package's entries, fonts and "theme.json", or nothing.
std::optional<bundle::PackageError> inspect_theme_package(bundle::OpenedPackage& package);

// Whether "preset.json" is a preset this studio opens: its schema, schema version and kind.
std::optional<bundle::PackageError> check_preset_document(const json::Value& document);

}  // namespace tandra
