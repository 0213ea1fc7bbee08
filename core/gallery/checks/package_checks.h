#pragma once
// The report on a theme, plug-in or preset file before it goes to the gallery: a fixed list of
// checks, each with its verdict and the sentences that explain it, and what was learned of the
// file on the way. A check never fails as a whole: every problem is a check's verdict. A file
// that isn't an intact package, or a package of a personal kind, ends the list early.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "answers/replies/package_check.h"
#include "bundle/package/permissions.h"
#include "bundle/package/trusted_keys.h"
#include "bundle/records/documents/manifest.h"
#include "json/value.h"

namespace tandra {

struct PackageCheckRequest {
    std::filesystem::path path;
    std::vector<std::string> previous;  // the versions the gallery lists already, as written
    std::optional<std::string> version;
    std::optional<std::string> developer_key;  // 64 hexadecimal digits
    std::optional<std::string> gallery_description;
    // The studio's contrast and status-colour verdict on a theme: "failures", "warnings",
    // "error" and "pairs".
    std::optional<json::Value> design;
};

struct PackageReport {
    std::string file;
    uint64_t bytes = 0;
    std::string sha256;  // empty when the file can't be read
    std::optional<std::string> kind;
    std::optional<std::string> name;
    std::optional<std::string> id;
    std::optional<std::string> version;
    std::vector<bundle::PermissionInfo> permissions;
    std::vector<CheckResult> checks;
    bool passed = false;
};

// `first_party`: the makers' signing keys, which sign the studio's own packages.
PackageReport check_package(
    const PackageCheckRequest& request,
    std::span<const Ed25519PublicKey> first_party = bundle::built_in_trusted_keys());

// The checks of the report that need no opened package: the size against the kind's limit, the
// design (a theme by the studio's verdict, a plug-in by its web dock stylesheets, path and text),
// the version to judge against the versions listed already.
CheckResult package_size_check(uint64_t bytes, bundle::PackageType kind);
CheckResult package_design_check(bundle::PackageType kind, const std::optional<json::Value>& design,
                                 const std::vector<std::pair<std::string, std::string>>& stylesheets);
CheckResult package_version_check(const std::optional<std::string>& version,
                                  const std::vector<std::string>& previous);

// The file's SHA-256 as 64 lower-case hexadecimal digits, read in chunks of 1 MiB; or the
// system's text of the failure.
std::expected<std::string, std::string> sha256_file(const std::filesystem::path& path);

// {"bytes", "checks", "file", "id", "kind", "name", "passed", "permissions", "sha256",
// "version"}.
json::Value package_report_json(const PackageReport& report);

// The request's members: "path" (required), "version", "previous", "developer_key", "design"
// (an object) and "gallery_description"; or the error text of a request without a path.
std::expected<PackageCheckRequest, std::string> read_package_check_request(const json::Value& request);

}  // namespace tandra
