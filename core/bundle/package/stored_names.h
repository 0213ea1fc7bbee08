#pragma once
// The entry names as the archive's central directory stores them, judged before libzip opens it:
// libzip refuses a name flagged as UTF-8 that isn't valid UTF-8 or holds a control character as a
// damaged archive, and hands any name back cut at its first NUL. Such names get the texts of the
// entry-name rule here; every other name is left to the checks made once the archive is open.

#include <cstdint>
#include <expected>
#include <functional>
#include <optional>
#include <string>

#include "bundle/package/package_error.h"

namespace tandra::bundle {

// `size` bytes from `offset` of the archive, or none when they can't be read.
using ArchiveBytes = std::function<std::optional<std::string>(uint64_t offset, uint64_t size)>;

// Nothing when every stored name libzip would mangle or refuse is fine, or when the directory
// can't be found (libzip then says why); else the first such name's unsafe fault.
std::expected<void, PackageError> check_stored_names(uint64_t archive_size, const ArchiveBytes& read);

}  // namespace tandra::bundle
