#include "web/browser_profiles/profile_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

#include "web/browser_profiles/browser_profiles.h"

namespace tandra {
namespace {

struct HeldProfiles {
    std::mutex lock;  // "held"
    std::vector<std::string> folders;
};

HeldProfiles& held() {
    static HeldProfiles table;
    return table;
}

}  // namespace

std::expected<ProfileLock, std::string> ProfileLock::take(const std::filesystem::path& folder) {
    std::string text = folder.string();
    HeldProfiles& table = held();
    std::lock_guard guard(table.lock);
    if (std::find(table.folders.begin(), table.folders.end(), text) != table.folders.end()) {
        return std::unexpected(std::string(profile_held_here_text));
    }
    const std::filesystem::path file = folder / browser_profile_lock_name;
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        return std::unexpected("the browser profile's lock file can't be opened: " +
                               std::string(std::strerror(errno)));
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return std::unexpected(std::string(profile_held_elsewhere_text));
    }
    // A clear asked for while this studio held it last is done now, before anyone uses it.
    std::error_code ec;
    if (std::filesystem::exists(folder / browser_profile_clear_mark, ec)) {
        empty_browser_profile_folder(folder);
    }
    table.folders.push_back(text);
    return ProfileLock(std::move(text), fd);
}

ProfileLock::ProfileLock(ProfileLock&& other) noexcept
    : folder_(std::move(other.folder_)), fd_(std::exchange(other.fd_, -1)) {
    other.folder_.clear();
}

ProfileLock& ProfileLock::operator=(ProfileLock&& other) noexcept {
    if (this != &other) {
        release();
        folder_ = std::move(other.folder_);
        other.folder_.clear();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

ProfileLock::~ProfileLock() {
    release();
}

void ProfileLock::release() {
    if (fd_ < 0) {
        return;
    }
    release_profile_hold(*this);
    std::string().swap(folder_);
    ::close(std::exchange(fd_, -1));  // a failing close is ignored
}

void release_profile_hold(const ProfileLock& lock) {
    HeldProfiles& table = held();
    std::lock_guard guard(table.lock);
    const auto found = std::find(table.folders.begin(), table.folders.end(), lock.folder());
    if (found != table.folders.end()) {
        table.folders.erase(found);
    }
}

bool browser_profile_held(std::string_view folder) {
    HeldProfiles& table = held();
    std::lock_guard guard(table.lock);
    return std::find(table.folders.begin(), table.folders.end(), folder) != table.folders.end();
}

}  // namespace tandra
