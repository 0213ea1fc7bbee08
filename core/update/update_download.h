#pragma once
// The file half of the update client: the offered update downloaded into its version's folder
// of the cache, resumed from a partial ".part" file, checked by size and SHA-256 and only then
// given its name; the other versions' folders purged without following any link; the digest of
// a file and the running AppImage for the install step.

#include <array>
#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "update/update_client.h"
#include "update/update_clock.h"
#include "update/update_error.h"

namespace tandra::update {

struct ReadyUpdate {
    std::filesystem::path path;
    std::string version;
    std::string sha256;  // as the manifest writes it
    uint64_t size = 0;
    bool reused = false;  // the finished file was already there and matched
};

// Bytes done, bytes in all.
using DownloadProgress = std::function<void(uint64_t done, uint64_t total)>;

// The cache folder and the version made a folder name: ASCII letters, digits, "+", "-" and "."
// kept, every other character one "_", leading dots removed. A name that comes out empty
// ("..", ".") is refused: it would be the cache folder itself.
std::optional<std::filesystem::path> version_folder(const std::filesystem::path& cache_folder,
                                                    std::string_view version);

std::expected<ReadyUpdate, UpdateError> download_update(const UpdateClient& client,
                                                        const UpdateOffer& offer,
                                                        const DownloadProgress& progress,
                                                        const std::atomic<bool>& cancel,
                                                        const UpdateClock& clock);

// Removes every entry of the cache folder that is a folder (never through a link: a link,
// wherever it points, is removed itself) except the kept version's; plain files stay. Failures
// are ignored.
void purge_download_folder(const UpdateConfig& config, const std::optional<std::string>& keep);

std::expected<std::array<uint8_t, 32>, std::error_code> file_sha256(
    const std::filesystem::path& path);

// APPIMAGE when it names an existing file that is not a folder.
std::optional<std::filesystem::path> appimage_path();

}  // namespace tandra::update
