#include "web/browser_profiles/browser_profiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <string>
#include <system_error>

#include "answers/plain/browser_profile.h"
#include "web/browser_profiles/profile_lock.h"

namespace tandra {
namespace fs = std::filesystem;
namespace {

// An open lock file, closed (and so unlocked) on leaving.
class LockFile {
  public:
    explicit LockFile(const fs::path& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600)) {}
    ~LockFile() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    bool lock_now() { return fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0; }

  private:
    int fd_;
};

std::atomic<uint64_t> clear_marks{0};

}  // namespace

uint64_t browser_profile_marks() {
    return clear_marks.load();
}

std::optional<uint64_t> browser_profile_mark_number(const fs::path& folder) {
    std::ifstream mark(folder / browser_profile_clear_mark);
    uint64_t number = 0;
    if (!(mark >> number)) {
        return std::nullopt;
    }
    return number;
}

fs::path browser_profiles_root(const fs::path& data_folder) {
    return data_folder / "browser-profiles";
}

std::optional<fs::path> browser_profile_folder(const fs::path& root, std::string_view profile_name,
                                               bool local_file) {
    std::optional<std::string> name = browser_profile_name(profile_name);
    if (!name) {
        return std::nullopt;
    }
    return local_file ? root / "pages" / *name : root / "web";
}

bool empty_browser_profile_folder(const fs::path& folder) {
    std::error_code ec;
    bool all_removed = true;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->path().filename() == browser_profile_lock_name) {
            continue;
        }
        std::error_code removed;
        fs::remove_all(it->path(), removed);
        all_removed = all_removed && !removed;
    }
    return all_removed && !ec;
}

int32_t clear_browser_profile(const fs::path& root, std::string_view profile_name,
                              bool local_file) {
    std::optional<fs::path> folder = browser_profile_folder(root, profile_name, local_file);
    if (!folder) {
        return 0;
    }
    std::error_code ec;
    const fs::file_status status = fs::symlink_status(*folder, ec);
    if (status.type() == fs::file_type::not_found) {
        return 1;  // nothing stored
    }
    // A link would have the removal reach outside the profiles.
    if (ec || status.type() != fs::file_type::directory) {
        return 0;
    }
    // Under this studio's own pages the clear waits for their hold to go: it is marked, and
    // done when the hold is next taken.
    if (browser_profile_held(folder->string())) {
        const uint64_t number = clear_marks.fetch_add(1) + 1;
        std::ofstream mark(*folder / browser_profile_clear_mark, std::ios::trunc);
        mark << number;
        mark.close();
        return mark.good() ? 1 : 0;
    }
    LockFile lock(*folder / browser_profile_lock_name);
    if (!lock.lock_now()) {
        return 0;
    }
    return empty_browser_profile_folder(*folder) ? 1 : 0;
}

}  // namespace tandra
