#pragma once
// The gallery's one way to the network and its cache: a guarded GET through libcurl that only
// goes to https (or plain http on this machine), follows redirects only where that stays true
// and keeps at most a limit of the body; files saved into the cache through a temporary ".part"
// file; and cached downloads checked against the size and SHA-256 digest the index gives.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <string>
#include <string_view>

#include "answers/parsed/small_records.h"
#include "gallery/gallery_client.h"
#include "gallery/gallery_error.h"

namespace tandra {

inline constexpr uint64_t gallery_index_limit = 4194304;     // bytes of the index file
inline constexpr uint64_t gallery_artwork_limit = 33554432;  // bytes of one picture
inline constexpr int gallery_redirect_limit = 5;

// Whether a redirect from `from` (an address already allowed) may be followed to `to`: to
// https always; to plain http only when it goes to this machine from plain http to this
// machine, so an https answer can never send the studio to an unencrypted address.
bool may_follow_gallery_redirect(std::string_view from, std::string_view to);

// The body of a 200 answer, at most `limit` bytes; a longer one is `WrongSize` (limit - 1,
// limit). Answers from 400 to 599 and every failure of the agent are `Unreachable` with its
// description, other statuses `Status`, an address or redirect that isn't allowed `NotHttps`.
std::expected<std::string, GalleryError> gallery_fetch(const GalleryClient& client,
                                                       std::string_view address, uint64_t limit);

// The target with its extension replaced by "part" ("part" appended without one).
std::filesystem::path cache_temporary_path(const std::filesystem::path& target);

// Makes the folders, writes and flushes the temporary file, renames it over the target.
// `Io` ("Couldn't save to the gallery's cache: " and the system's message) on any failure.
std::expected<void, GalleryError> save_to_cache(const std::filesystem::path& target,
                                                std::string_view bytes);

// 64 lower-case hexadecimal digits.
std::string gallery_sha256_hex(std::string_view bytes);

// The target when it already holds the asset's bytes (length, then digest); otherwise the
// asset fetched, checked and saved there.
std::expected<std::filesystem::path, GalleryError> fetch_asset(const GalleryClient& client,
                                                               const Asset& asset,
                                                               const std::filesystem::path& target,
                                                               uint64_t limit);

// A picture of the index, kept as "assets/<sha256>.<png|jpg|jpeg|webp|bin>".
std::expected<std::filesystem::path, GalleryError> fetch_artwork(const GalleryClient& client,
                                                                 const Asset& asset);

// The last part of the address's path with every unsafe character made '_', no leading '.',
// "download" when nothing is left.
std::string download_file_name(std::string_view address);

}  // namespace tandra
