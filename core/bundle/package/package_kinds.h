#pragma once
// The kinds of package with their words, "type" texts, main files and limits, the manifest read
// with its format checks, and the version texts of plug-ins.

#include <cstdint>
#include <expected>
#include <optional>
#include <string_view>

#include "bundle/package/package_error.h"
#include "bundle/records/documents/manifest.h"

namespace tandra::bundle {

// Unpacked byte counts.
struct KindLimits {
    uint64_t most_files = 0;
    uint64_t largest_total = 0;
    uint64_t largest_file = 0;
    uint64_t largest_json = 0;
};

// Limits of every kind while opening.
inline constexpr uint64_t most_archive_entries = 400'000;
inline constexpr uint64_t largest_manifest = 134'217'728;
inline constexpr uint64_t largest_signature_file = 4096;
inline constexpr uint64_t largest_read_file = 67'108'864;  // a non-JSON file read whole

// The word messages use: "scene collection", ..., "plugin", ...
std::string_view kind_word(PackageType kind);
std::string_view kind_type_text(PackageType kind);
KindLimits kind_limits(PackageType kind);
std::optional<PackageType> kind_of_type_text(std::string_view text);

struct ReadManifest {
    Manifest manifest;
    std::optional<uint32_t> upgraded_from;
};

// "manifest.json" read: JSON, a "type" text, a known kind, the format, then the record.
std::expected<ReadManifest, PackageError> parse_manifest(std::string_view bytes);

// Three dot-separated runs of ASCII digits before the first "-" or "+".
bool is_valid_version(std::string_view text);

}  // namespace tandra::bundle
