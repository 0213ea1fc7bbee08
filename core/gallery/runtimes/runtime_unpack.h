#pragma once
// One downloaded runtime package unpacked into the installation's staging folder: only the
// entries its extract rules select, each a regular file at a checked destination, within the
// installation's unpack budget, watching the cancel flag between chunks.

#include <atomic>
#include <cstdint>
#include <expected>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "bundle/records/hardware/runtime_hardware.h"
#include "gallery/gallery_error.h"

namespace tandra {

struct UnpackedFile {
    std::string path;  // under the staging folder, with "/" separators
    uint64_t bytes = 0;
    friend bool operator==(const UnpackedFile&, const UnpackedFile&) = default;
};

// What one installation unpacks over all its packages.
struct RuntimeUnpacking {
    uint64_t budget = 0;    // the most bytes the installation may unpack
    uint64_t unpacked = 0;  // written so far
    std::vector<UnpackedFile> files;
};

// The larger of the declared unpacked size plus a tenth of it (saturating) and 1 MiB.
uint64_t unpack_budget(uint64_t unpacked_bytes);

// "Couldn't save the runtime: " and the system's message.
GalleryError runtime_save_error(std::string_view system_message);

// Begins with "/", holds "\" or a NUL byte, has ":" second, or has a ".." part.
bool is_escaping_entry_name(std::string_view name);

// Where the entry goes (none: no rule selects it). Every rule that selects it is marked in
// `matched`; an escaping name is refused whether or not a rule selects it.
std::expected<std::optional<std::string>, GalleryError> map_package_entry(
    const std::vector<UnpackedFile>& unpacked, const bundle::Package& package,
    std::string_view name, std::vector<bool>& matched);

// Unpacks `download` (its kind from the package's address) into `staging`, which exists.
// Nothing written is removed on failure: the installer removes the whole staging folder.
std::expected<void, GalleryError> unpack_package(const bundle::Package& package,
                                                 const std::filesystem::path& download,
                                                 const std::filesystem::path& staging,
                                                 RuntimeUnpacking& unpacking,
                                                 const std::atomic<bool>& cancelled);

}  // namespace tandra
