#include "base/free_file_name.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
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

std::string numbered_name(std::string_view name, uint64_t n, Numbering style) {
    if (n <= 1) {
        return std::string(name);
    }
    const std::string counter = std::to_string(n);
    switch (style) {
        case Numbering::hyphen:
            return std::string(name) + "-" + counter;
        case Numbering::bracketed:
            return std::string(name) + " (" + counter + ")";
        case Numbering::bracketed_in_the_stem: {
            const size_t dot = name.rfind('.');
            const size_t stem = dot == std::string_view::npos || dot == 0 ? name.size() : dot;
            return std::string(name.substr(0, stem)) + " (" + counter + ")" +
                   std::string(name.substr(stem));
        }
    }
    return std::string(name);
}

fs::path numbered_file_name(const fs::path& folder, std::string_view base,
                            std::string_view extension, uint64_t n) {
    return folder / (numbered_name(base, n, Numbering::bracketed) + std::string(extension));
}

fs::path free_path_in_folder(const fs::path& folder, std::string_view name, Numbering style) {
    for (uint64_t n = 1;; ++n) {
        fs::path candidate = folder / numbered_name(name, n, style);
        if (!file_name_taken(candidate)) {
            return candidate;
        }
    }
}

std::expected<fs::path, int> create_free_folder(const fs::path& parent, std::string_view name,
                                                Numbering style) {
    constexpr uint64_t most_numbered_names = 100'000;
    for (uint64_t n = 1; n <= most_numbered_names; ++n) {
        fs::path candidate = parent / numbered_name(name, n, style);
        if (::mkdir(candidate.c_str(), 0755) == 0) {
            return candidate;
        }
        if (errno != EEXIST) {
            return std::unexpected(errno);
        }
    }
    return std::unexpected(EEXIST);
}

bool file_name_taken(const fs::path& path) {
    struct stat info;
    return ::lstat(path.c_str(), &info) == 0;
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
