#include "bundle/package/folder_scans.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <memory>

#include "bundle/names/orderings.h"
#include "bundle/package/package_kinds.h"

namespace tandra::bundle {
namespace {

struct FolderCloser {
    void operator()(DIR* folder) const { ::closedir(folder); }
};
using Listing = std::unique_ptr<DIR, FolderCloser>;

// Calls `take` with the name of each real sub-folder not beginning with "." until it says stop.
template <typename Take>
void each_real_subfolder(const std::filesystem::path& folder, Take take) {
    Listing listing(::opendir(folder.c_str()));
    if (!listing) {
        return;
    }
    const int fd = ::dirfd(listing.get());
    while (const dirent* entry = ::readdir(listing.get())) {
        struct stat info;
        if (::fstatat(fd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISDIR(info.st_mode)) {
            continue;
        }
        const std::string name = valid_text(entry->d_name);
        if (name.starts_with('.')) {
            continue;
        }
        if (take(name)) {
            return;
        }
    }
}

}  // namespace

std::optional<std::string> find_first_subfolder(const std::filesystem::path& folder) {
    std::optional<std::string> found;
    each_real_subfolder(folder, [&](const std::string& name) {
        found = name;
        return true;
    });
    return found;
}

std::optional<std::string> find_staged_version_folder(const std::filesystem::path& folder,
                                                      std::string_view in_use) {
    std::optional<std::string> found;
    each_real_subfolder(folder, [&](const std::string& name) {
        if (name == in_use || !is_valid_version(name)) {
            return false;
        }
        found = name;
        return true;
    });
    return found;
}

std::expected<std::vector<std::filesystem::path>, int> visible_files_of_folder(
    const std::filesystem::path& folder) {
    Listing listing(::opendir(folder.c_str()));
    if (!listing) {
        return std::unexpected(errno);
    }
    std::vector<std::filesystem::path> files;
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::string_view name = entry->d_name;
        if (name == "." || name == "..") {
            continue;
        }
        std::filesystem::path path = folder / name;
        if (is_visible_plain_file(path)) {
            files.push_back(std::move(path));
        }
    }
    return files;
}

bool collection_folder_test(const std::filesystem::path& entry) {
    struct stat info;
    return ::lstat((entry / "collection.json").c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace tandra::bundle
