#include "base/free_file_name.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace tandra {

namespace fs = std::filesystem;

namespace {

enum class Moved : uint8_t { moved, taken, failed };

// Moves without replacing; file systems without that rename move by a second link.
Moved move_unless_taken(const fs::path& from, const fs::path& to, int& code) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return Moved::moved;
    }
    code = errno;
    if (code == EEXIST) {
        return Moved::taken;
    }
    if (code != EINVAL && code != ENOSYS) {
        return Moved::failed;
    }
    if (::link(from.c_str(), to.c_str()) != 0) {
        code = errno;
        return code == EEXIST ? Moved::taken : Moved::failed;
    }
    (void)::unlink(from.c_str());
    return Moved::moved;
}

}  // namespace

fs::path numbered_file_name(const fs::path& folder, std::string_view base,
                            std::string_view extension, uint64_t n) {
    std::string name(base);
    if (n > 1) {
        name += " (" + std::to_string(n) + ")";
    }
    name += extension;
    return folder / name;
}

bool file_name_taken(const fs::path& path) {
    std::error_code error;
    const fs::file_status status = fs::symlink_status(path, error);
    return !error && status.type() != fs::file_type::not_found;
}

fs::path first_free_file_name(const fs::path& folder, std::string_view base,
                              std::string_view extension, const FreeNameTest& also_free) {
    for (uint64_t n = 1;; ++n) {
        fs::path path = numbered_file_name(folder, base, extension, n);
        if (!file_name_taken(path) && (!also_free || also_free(path))) {
            return path;
        }
    }
}

std::expected<fs::path, std::string> move_to_free_file_name(const fs::path& from,
                                                            const fs::path& folder,
                                                            std::string_view base,
                                                            std::string_view extension,
                                                            const FreeNameTest& also_free) {
    for (uint64_t n = 1;; ++n) {
        fs::path path = numbered_file_name(folder, base, extension, n);
        if (file_name_taken(path) || (also_free && !also_free(path))) {
            continue;
        }
        int code = 0;
        switch (move_unless_taken(from, path, code)) {
            case Moved::moved:
                return path;
            case Moved::taken:
                continue;  // taken since it was looked at
            case Moved::failed:
                return std::unexpected(std::generic_category().message(code));
        }
    }
}

}  // namespace tandra
