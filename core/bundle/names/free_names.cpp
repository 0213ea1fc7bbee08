#include "bundle/names/free_names.h"

#include <sys/stat.h>

namespace tandra::bundle {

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

bool name_is_taken(const std::filesystem::path& candidate) {
    struct stat info;
    return ::lstat(candidate.c_str(), &info) == 0;
}

std::filesystem::path free_path_in_folder(const std::filesystem::path& folder,
                                          std::string_view name, Numbering style) {
    for (uint64_t n = 1;; ++n) {
        std::filesystem::path candidate = folder / numbered_name(name, n, style);
        if (!name_is_taken(candidate)) {
            return candidate;
        }
    }
}

std::expected<std::filesystem::path, int> create_free_folder(const std::filesystem::path& parent,
                                                             std::string_view name,
                                                             Numbering style) {
    constexpr uint64_t most_numbered_names = 100'000;
    for (uint64_t n = 1; n <= most_numbered_names; ++n) {
        std::filesystem::path candidate = parent / numbered_name(name, n, style);
        if (::mkdir(candidate.c_str(), 0755) == 0) {
            return candidate;
        }
        if (errno != EEXIST) {
            return std::unexpected(errno);
        }
    }
    return std::unexpected(EEXIST);
}

}  // namespace tandra::bundle
