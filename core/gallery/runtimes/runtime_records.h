#pragma once
// The records around a plug-in runtime's installation: the accepted terms ("accepted.json" in
// the plug-in's runtime folder) and the receipt of an installed runtime ("VERSION.json" in its
// folder), the runtime id rule, the terms key and the time text both records carry.

#include <chrono>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/records/hardware/runtime_hardware.h"
#include "gallery/gallery_error.h"
#include "gallery/runtimes/runtime_unpack.h"
#include "json/record.h"

namespace tandra {

// The platform key of this build's runtime entries and receipts.
inline constexpr std::string_view runtime_platform = "linux-x64";

struct AcceptedTerms {
    std::string runtime;
    std::string key;
    std::string at;
    std::vector<std::string> packages;  // "name version", kept for the record
    friend bool operator==(const AcceptedTerms&, const AcceptedTerms&) = default;
};

template <std::same_as<AcceptedTerms> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("AcceptedTerms", json::required("runtime", &Self::runtime),
                        json::required("key", &Self::key), json::required("at", &Self::at),
                        json::required("packages", &Self::packages));
}

struct Accepted {
    std::vector<AcceptedTerms> accepted;  // oldest first
    friend bool operator==(const Accepted&, const Accepted&) = default;
};

template <std::same_as<Accepted> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("Accepted", json::defaulted("accepted", &Self::accepted));
}

struct ReceiptPackage {
    std::string name;
    std::string version;
    std::string url;
    std::string sha256;  // lower case
    uint64_t bytes = 0;
    friend bool operator==(const ReceiptPackage&, const ReceiptPackage&) = default;
};

template <std::same_as<ReceiptPackage> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("ReceiptPackage", json::required("name", &Self::name),
                        json::required("version", &Self::version),
                        json::required("url", &Self::url), json::required("sha256", &Self::sha256),
                        json::required("bytes", &Self::bytes));
}

struct ReceiptFile {
    std::string path;
    uint64_t bytes = 0;
    friend bool operator==(const ReceiptFile&, const ReceiptFile&) = default;
};

template <std::same_as<ReceiptFile> Self>
constexpr auto describe(json::As<Self>) {
    return json::record("ReceiptFile", json::required("path", &Self::path),
                        json::required("bytes", &Self::bytes));
}

struct Receipt {
    std::string plugin;
    std::string plugin_version;
    std::string runtime;
    std::string platform;
    std::string key;
    std::string accepted_at;
    std::string installed_at;
    std::vector<ReceiptPackage> packages;
    std::vector<ReceiptFile> files;
    friend bool operator==(const Receipt&, const Receipt&) = default;
};

template <std::same_as<Receipt> Self>
constexpr auto describe(json::As<Self>) {
    return json::record(
        "Receipt", json::required("plugin", &Self::plugin),
        json::required("pluginVersion", &Self::plugin_version),
        json::required("runtime", &Self::runtime), json::required("platform", &Self::platform),
        json::required("key", &Self::key), json::required("acceptedAt", &Self::accepted_at),
        json::required("installedAt", &Self::installed_at),
        json::required("packages", &Self::packages), json::required("files", &Self::files));
}

// 1 to 64 bytes of '-', '0'-'9' and 'a'-'z'.
bool is_runtime_id(std::string_view id);

// <plug-ins folder>/<plug-in id>/.data/runtime
std::filesystem::path runtime_folder(const std::filesystem::path& plugins_folder,
                                     std::string_view plugin_id);

// SHA-256 over every package's name, version, lower-cased sha256 and its licence text's
// SHA-256, each followed by a line feed; 64 lower-case hexadecimal digits.
std::string runtime_terms_key(std::span<const bundle::Package> packages,
                              std::span<const std::string> license_texts);

// RFC 3339 in UTC, the fraction only when not zero and without trailing zeros; empty outside
// the years 0 to 9999.
std::string rfc3339_text(std::chrono::system_clock::time_point time);
std::string now_rfc3339();

// The two records as written: members in their order, two spaces per level.
std::string write_receipt_json(const Receipt& receipt);
std::string write_accepted_json(const Accepted& accepted);

std::vector<ReceiptPackage> receipt_packages(std::span<const bundle::Package> packages);
std::vector<ReceiptFile> receipt_files(std::span<const UnpackedFile> files);

// The plug-in's acceptances in file order; an unreadable or malformed file holds none.
std::vector<AcceptedTerms> read_accepted_terms(const std::filesystem::path& plugins_folder,
                                               std::string_view plugin_id);
// The time of the first acceptance of that runtime and key.
std::optional<std::string> find_acceptance(const std::filesystem::path& plugins_folder,
                                           std::string_view plugin_id, std::string_view runtime,
                                           std::string_view key);
// Records the acceptance of `key` when it is the runtime's `current_key` (the terms' key now),
// replacing an earlier acceptance of the same pair; written through ".accepted.json.part".
std::expected<void, GalleryError> record_runtime_acceptance(
    const std::filesystem::path& plugins_folder, std::string_view plugin_id,
    std::string_view runtime, std::string_view key, std::string_view current_key,
    std::span<const bundle::Package> packages);

// The installed runtime's receipt, or none (a bad id, no file, a malformed one).
std::optional<Receipt> read_runtime_receipt(const std::filesystem::path& plugins_folder,
                                            std::string_view plugin_id, std::string_view runtime);

// Deletes the installed runtime's folder; true when there was one. The acceptances stay.
std::expected<bool, GalleryError> remove_runtime(const std::filesystem::path& plugins_folder,
                                                 std::string_view plugin_id,
                                                 std::string_view runtime);

}  // namespace tandra
