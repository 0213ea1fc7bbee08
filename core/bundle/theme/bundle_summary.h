#pragma once
// What a package holds, told before it is imported: its kind and name, one line per thing it
// carries, the confirmation question, the warnings, how it is signed, and its preview picture.
// Nothing is unpacked or kept.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/package/package_error.h"
#include "bundle/package/signatures.h"
#include "gallery/gallery_error.h"  // byte_size_text, the one way sizes are told in words
#include "json/value.h"

namespace tandra::bundle {

struct BundleSummary {
    std::string kind;
    std::string kind_label;
    std::string name;
    std::optional<std::string> description;
    std::string created;
    std::string app;
    uint64_t file_bytes = 0;
    uint64_t media_files = 0;
    uint64_t media_bytes = 0;
    std::vector<std::string> contents;
    std::string headline;
    std::vector<std::string> warnings;
    SignatureState signature;
    std::optional<std::string> trust;
    std::optional<uint32_t> upgraded_from;
    bool has_preview = false;
    std::optional<std::string> refused;
    std::optional<std::string> theme_extends;
};

// n, a space, and `one` when n is 1, else `many`.
std::string count_phrase(uint64_t n, std::string_view one, std::string_view many);

std::expected<BundleSummary, PackageError> summarize_bundle(const std::filesystem::path& path);

// The bytes of the thumbnail the manifest names; nothing when it names none.
std::expected<std::optional<std::string>, PackageError> bundle_preview(
    const std::filesystem::path& path);

// {"state": "unsigned"}, or the state with its "key" (and "developer" when listed).
json::Value signature_to_json(const SignatureState& signature);

// The summary as the C interface writes it: every member, absent ones as null.
json::Value summary_to_json(const BundleSummary& summary);

}  // namespace tandra::bundle
