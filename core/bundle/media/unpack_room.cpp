#include "bundle/media/unpack_room.h"

#include <sys/statvfs.h>

#include <limits>
#include <string>
#include <system_error>

#include "gallery/gallery_error.h"

namespace tandra::bundle {

std::optional<uint64_t> free_space_at(const std::filesystem::path& folder) {
    std::filesystem::path place = folder;
    std::error_code code;
    while (!place.empty() && !std::filesystem::exists(place, code)) {
        if (place == place.parent_path()) {
            break;
        }
        place = place.parent_path();
    }
    struct statvfs stats {};
    if (::statvfs(place.empty() ? "." : place.c_str(), &stats) != 0) {
        return std::nullopt;
    }
    return static_cast<uint64_t>(stats.f_bavail) * stats.f_frsize;
}

std::expected<void, PackageError> check_unpack_room(const OpenedPackage& package,
                                                    std::string_view not_written,
                                                    const std::filesystem::path& folder,
                                                    const FreeSpace& free_space,
                                                    std::string_view doing) {
    uint64_t needed = 0;
    for (const Entry& entry : package.manifest.contents) {
        if (entry.path == not_written) {
            continue;
        }
        needed = needed > std::numeric_limits<uint64_t>::max() - entry.bytes
                     ? std::numeric_limits<uint64_t>::max()
                     : needed + entry.bytes;
    }
    if (const std::optional<uint64_t> room = free_space ? free_space(folder) : std::nullopt;
        room && needed > *room) {
        return std::unexpected(package_fault(
            PackageFault::message, "There isn't room to " + std::string(doing) + ": it needs " +
                                       byte_size_text(needed) + " and the disk has " +
                                       byte_size_text(*room) + " free."));
    }
    return {};
}

}  // namespace tandra::bundle
