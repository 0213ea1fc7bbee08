#pragma once
// Opening a package, from a file or from bytes in memory: the container, every entry's name,
// kind and mode, the manifest and its agreement with the entries, and the kind's limits are all
// proved before any file of it is used. Single entries are then read, streamed or unpacked with
// their size and SHA-256 checked again while they unpack.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

#include "bundle/package/package_error.h"
#include "bundle/package/package_kinds.h"
#include "bundle/package/signatures.h"
#include "bundle/package/trusted_keys.h"
#include "bundle/records/documents/manifest.h"
#include "json/value.h"

struct zip;

namespace tandra::bundle {

inline constexpr std::string_view manifest_entry = "manifest.json";
inline constexpr std::string_view signature_entry = "signature.ed25519";
inline constexpr std::string_view countersignature_entry = "countersignature.ed25519";
inline constexpr size_t entry_piece = 1'048'576;

struct ListedFile {
    uint64_t index = 0;
    Entry entry;
};

struct ZipCloser {
    void operator()(zip* archive) const;
};

struct OpenedPackage {
    std::string path;  // "(in memory)" for bytes
    std::shared_ptr<const std::string> bytes;  // what a package opened from memory reads
    std::unique_ptr<zip, ZipCloser> archive;
    Manifest manifest;
    std::optional<uint32_t> upgraded_from;
    std::string manifest_bytes;
    std::optional<std::string> signature_bytes;
    std::optional<std::string> countersignature_bytes;
    SignatureState signature;
    std::unordered_map<std::string, ListedFile> listed;
    uint64_t size = 0;
    KindLimits limits;
};

// kind: the kind asked for, or nothing for any kind. A signature that does not verify fails the
// opening; `trusted` (the built-in keys unless given) decides between publisher and self-signed,
// and which countersignatures count.
std::expected<OpenedPackage, PackageError> open_package(
    const std::filesystem::path& path, std::optional<PackageType> kind,
    std::span<const Ed25519PublicKey> trusted = built_in_trusted_keys());
std::expected<OpenedPackage, PackageError> open_package_bytes(
    std::string bytes, std::optional<PackageType> kind,
    std::span<const Ed25519PublicKey> trusted = built_in_trusted_keys());

// A listed entry whole, bounded by the kind's JSON limit for ".json" names and 64 MiB otherwise.
std::expected<std::string, PackageError> read_listed_file(OpenedPackage& package,
                                                         std::string_view name);

// Pieces of at most 1 MiB, in order; a sink returning an errno code other than 0 ends the stream.
// Gives the count of bytes delivered, which is the listed size.
using EntrySink = std::function<int(std::span<const char>)>;
std::expected<uint64_t, PackageError> stream_entry(OpenedPackage& package, std::string_view name,
                                                   const EntrySink& sink);

// At most the first `count` bytes of a listed entry, the rest left unread (so neither its size
// nor its fingerprint is checked): enough to tell what kind of file it holds.
std::expected<std::string, PackageError> read_leading_bytes(OpenedPackage& package,
                                                            std::string_view name, size_t count);

std::expected<json::Value, PackageError> read_json_entry(OpenedPackage& package,
                                                         std::string_view name);

// Written through "." + file name + ".part" beside the destination, never over something there.
std::expected<void, PackageError> unpack_entry(OpenedPackage& package, std::string_view name,
                                               const std::filesystem::path& destination);

// Every listed file read whole in manifest order with its size and SHA-256 checked, the bytes
// let go; the first failure.
std::expected<void, PackageError> check_all_listed(OpenedPackage& package);

// Whether `name` is a listed path (exact bytes).
bool package_lists(const OpenedPackage& package, std::string_view name);

// The listed sizes of the paths under "media/", summed (saturating).
uint64_t listed_media_bytes(const OpenedPackage& package);

// The SHA-256 of the bytes as 64 lower-case hexadecimal digits.
std::string sha256_hex(std::string_view bytes);

// As unpack_entry, for the file `file_name` in the open folder `folder_fd`: created there with
// O_EXCL and never through a link, moved to its name only when whole and never over an entry
// (`exists` with the file name when one is there, also one made in between).
std::expected<void, PackageError> unpack_entry_at(OpenedPackage& package, std::string_view name,
                                                  int folder_fd, std::string_view file_name);

// Entry `index` whole, which must unpack to exactly `size` bytes.
std::expected<std::string, PackageError> read_entry_exact(zip* archive, uint64_t index,
                                                         uint64_t size);

}  // namespace tandra::bundle
