#pragma once
// What a downloaded release manifest must pass before the updater uses it, in a fixed order
// with the text of each failure: its signed envelope, its schema, product and channel, its
// versions and artifacts. Beside them the rules the updater's other steps share: version texts,
// channel names, choosing this computer's artifact, a download's file name, the versions whose
// notes are shown and the release record's check. All of them are pure functions.

#include <cstdint>
#include <expected>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/package/ed25519_check.h"
#include "gallery/semantic_version.h"
#include "update/release_documents.h"
#include "update/update_error.h"

namespace tandra::update {

inline constexpr std::string_view release_manifest_domain = "tandra-studio release manifest v1\n";

// Trimmed, one leading "v" or "V" dropped, read as a semantic version; a refusal is NotAVersion
// with the text in double quotes as given, ": " and the reason.
std::expected<SemverWithBuild, UpdateError> parse_version_text(std::string_view text);

// 1 to 32 characters of 'a'-'z', '0'-'9' and '-'.
bool is_valid_channel_name(std::string_view name);

// Two lower-case hexadecimal digits for each byte.
std::string hex_lower(std::span<const uint8_t> bytes);

// Exactly 64 hexadecimal digits (either case) once trimmed, decoded; none otherwise.
std::optional<std::array<uint8_t, 32>> read_sha256_text(std::string_view text);

// The envelope checked with the release-manifest domain text and the manifest inside it read
// and checked; the first failure in order.
std::expected<Manifest, UpdateError> read_release_manifest(
    std::string_view bytes, std::span<const Ed25519PublicKey> trusted_keys,
    std::string_view asked_channel);

enum class UpdateOs : uint8_t { windows, macos, linux_os };
enum class UpdateArch : uint8_t { x86_64, aarch64, universal };
enum class UpdatePackage : uint8_t { installer, dmg, appimage, flatpak, tarball };

struct UpdatePlatform {
    UpdateOs os = UpdateOs::linux_os;
    UpdateArch arch = UpdateArch::x86_64;
    UpdatePackage package = UpdatePackage::tarball;
    friend bool operator==(const UpdatePlatform&, const UpdatePlatform&) = default;
};

// The words after ASCII lower-casing, matched exactly (no trimming).
std::optional<UpdateOs> parse_update_os(std::string_view text);
std::optional<UpdateArch> parse_update_arch(std::string_view text);
std::optional<UpdatePackage> parse_update_package(std::string_view text);
// "installer", "dmg", "appimage", "flatpak", "tarball".
std::string_view update_package_word(UpdatePackage package);

// The first artifact for the platform whose arch is the platform's; on macOS else the first
// universal one; none when no artifact fits.
std::optional<Artifact> pick_artifact(const Release& release, const UpdatePlatform& platform);

// The last segment of the address (query and fragment cut off) with every character but ASCII
// letters, digits, "+", "-", "." and "_" made one "_", leading dots removed;
// "tandra-studio-update" when nothing is left.
std::string artifact_file_name(std::string_view url);

std::expected<History, UpdateError> read_channel_history(std::string_view bytes);

struct NotesVersions {
    std::vector<std::string> versions;  // as the history writes them, newest first
    uint64_t more = 0;                  // eligible versions left out by the limit
    friend bool operator==(const NotesVersions&, const NotesVersions&) = default;
};

// The history's versions after the installed and before the offered one, none withdrawn or
// pulled, each once, newest first, at most limit - 1 of them.
NotesVersions versions_for_notes(const History& history, std::string_view asked_channel,
                                 std::string_view installed, std::string_view offered,
                                 std::span<const std::string> withdrawn, uint64_t limit);

// A readable version text of 1 to 64 bytes that starts with a digit, holds no "..", and only
// ASCII letters, digits, "+", "-" and ".".
bool is_version_path_safe(std::string_view text);

// The record, checked to be the asked version's; its version is then the asked text.
std::expected<ReleaseRecord, UpdateError> read_release_record(std::string_view bytes,
                                                              std::string_view asked_version);

}  // namespace tandra::update
