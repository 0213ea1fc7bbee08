#pragma once
// Whether the disk has room for what an import or restore unpacks, asked before anything is
// written: the listed sizes of the package's files against the free space where they go.

#include <cstdint>
#include <expected>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

#include "bundle/package/opened_package.h"
#include "bundle/package/package_error.h"

namespace tandra::bundle {

// The free bytes where a folder is (or would be made), as statvfs gives them to this user.
using FreeSpace = std::function<std::optional<uint64_t>(const std::filesystem::path&)>;
std::optional<uint64_t> free_space_at(const std::filesystem::path& folder);

// Refused with "There isn't room to <doing>: it needs .. and the disk has .. free." when the
// listed files, but `not_written` (a main file read only), add up to more than the free space
// at `folder`. A free space that can't be asked lets the import go on.
std::expected<void, PackageError> check_unpack_room(const OpenedPackage& package,
                                                    std::string_view not_written,
                                                    const std::filesystem::path& folder,
                                                    const FreeSpace& free_space,
                                                    std::string_view doing);

}  // namespace tandra::bundle
