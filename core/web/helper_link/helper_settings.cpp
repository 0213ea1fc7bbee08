#include "web/helper_link/helper_settings.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <utility>

#include "base/ascii.h"
#include "base/unicode.h"

namespace tandra::web {
namespace {

std::optional<std::string_view> environment_value(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr ? std::optional<std::string_view>(value) : std::nullopt;
}

bool spells_off(std::string_view value) {
    return equal_ignoring_ascii_case(trim_white_space(value), "off");
}

std::string folder_error(const std::filesystem::path& folder, const std::string& why) {
    return "a folder for web overlays (" + folder.string() + "): " + why;
}

// Whether `entry`'s lock file exists but nobody holds it (its run has ended).
enum class LockState { missing, held, free };
LockState lock_state(const std::filesystem::path& entry) {
    const int fd = ::open((entry / ".lock").c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return errno == ENOENT ? LockState::missing : LockState::held;
    }
    const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free ? LockState::free : LockState::held;
}

void remove_left_behind(const std::filesystem::path& runs, std::filesystem::file_time_type now) {
    std::error_code failed;
    for (std::filesystem::directory_iterator it(runs, failed), end; !failed && it != end;
         it.increment(failed)) {
        const std::filesystem::path& entry = it->path();
        std::error_code ignored;
        if (!std::filesystem::is_directory(entry, ignored)) {  // a link to one counts
            continue;
        }
        bool remove = false;
        switch (lock_state(entry)) {
            case LockState::free:
                remove = true;
                break;
            case LockState::held:
                break;
            case LockState::missing: {
                const auto written = std::filesystem::last_write_time(entry, ignored);
                remove = !ignored && written < now && now - written > std::chrono::hours(24);
                break;
            }
        }
        if (remove) {
            std::filesystem::remove_all(entry, ignored);  // a link goes, not what it names
        }
    }
}

}  // namespace

bool web_dirty_from(std::optional<std::string_view> value) {
    if (!value || !is_valid_utf8(*value)) {
        return true;
    }
    return !spells_off(*value);
}

bool web_dirty_enabled() {
    static const bool enabled = web_dirty_from(environment_value("TANDRA_WEB_DIRTY"));
    return enabled;
}

bool one_page_per_helper_from(std::optional<std::string_view> value) {
    if (!value) {
        return false;
    }
    std::string_view text = *value;
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r'))) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r'))) {
        text.remove_suffix(1);
    }
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    // Leading zeros still spell one; no other number does.
    const size_t digits = text.find_first_not_of('0');
    return !text.empty() && digits != std::string_view::npos && text.substr(digits) == "1";
}

bool one_page_per_helper() {
    return one_page_per_helper_from(environment_value("TANDRA_WEB_PAGES_PER_HELPER"));
}

std::optional<PageDirtyRect> used_changed_rect(const BlockRect& changed, uint32_t width,
                                               uint32_t height, bool dirty_enabled) {
    if (!dirty_enabled || changed.x < 0 || changed.y < 0 || changed.width <= 0 || changed.height <= 0 ||
        int64_t{changed.x} + changed.width > int64_t{width} ||
        int64_t{changed.y} + changed.height > int64_t{height}) {
        return std::nullopt;
    }
    return PageDirtyRect{static_cast<uint32_t>(changed.x), static_cast<uint32_t>(changed.y),
                         static_cast<uint32_t>(changed.width), static_cast<uint32_t>(changed.height)};
}

std::filesystem::path web_runs_folder(std::optional<std::string_view> local_app_data,
                                      const std::filesystem::path& temporary, uid_t user) {
    if (local_app_data && !local_app_data->empty()) {
        return std::filesystem::path(*local_app_data) / "tandra-studio-web";
    }
    return temporary / ("tandra-studio-web-" + std::to_string(user));
}

RunFolder::RunFolder(RunFolder&& other) noexcept
    : folder_(std::move(other.folder_)), lock_(std::exchange(other.lock_, -1)) {}

RunFolder::~RunFolder() {
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

Result<RunFolder> make_run_folder(const std::filesystem::path& runs, bool private_runs, pid_t pid,
                                  uint64_t ns, std::filesystem::file_time_type now) {
    std::error_code failed;
    std::filesystem::create_directories(runs, failed);
    if (failed) {
        return fail(folder_error(runs, failed.message()));
    }
    if (private_runs) {
        // Everything below is removed by name: the folder must be this user's own, not a link
        // another user put in its place.
        struct stat facts {};
        if (::lstat(runs.c_str(), &facts) != 0) {
            return fail(folder_error(runs, std::strerror(errno)));
        }
        if (!S_ISDIR(facts.st_mode) || facts.st_uid != ::geteuid()) {
            return fail(folder_error(runs, "it belongs to someone else"));
        }
        if ((facts.st_mode & 0777) != 0700 && ::chmod(runs.c_str(), 0700) != 0) {
            return fail(folder_error(runs, std::strerror(errno)));
        }
    }
    remove_left_behind(runs, now);
    const std::filesystem::path folder = runs / (std::to_string(pid) + "-" + std::to_string(ns));
    std::filesystem::create_directories(folder, failed);
    if (failed) {
        return fail(folder_error(folder, failed.message()));
    }
    // The lock file is locked under another name and then renamed into place: another run's
    // clearing never finds a ".lock" here that nobody holds (and takes it for an ended run's).
    const std::filesystem::path locking = folder / ".lock-taking";
    const int lock = ::open(locking.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0) {
        return fail(std::string("a folder for web overlays: ") + std::strerror(errno));
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || ::rename(locking.c_str(), (folder / ".lock").c_str()) != 0) {
        const int why = errno;
        ::close(lock);
        return fail(std::string("a folder for web overlays: ") + std::strerror(why));
    }
    return RunFolder(folder, lock);
}

const Result<std::filesystem::path>& web_run_folder() {
    static const Result<std::filesystem::path> made = []() -> Result<std::filesystem::path> {
        std::error_code failed;
        std::filesystem::path temporary = std::filesystem::temp_directory_path(failed);
        if (failed) {
            temporary = "/tmp";
        }
        const auto local = environment_value("LOCALAPPDATA");
        const bool shared = !local || local->empty();
        const auto wall = std::chrono::system_clock::now().time_since_epoch();
        const uint64_t ns = wall.count() < 0
                                ? 0
                                : static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::nanoseconds>(wall).count());
        auto run = make_run_folder(web_runs_folder(local, temporary, ::geteuid()), shared, ::getpid(), ns,
                                   std::filesystem::file_time_type::clock::now());
        if (!run) {
            return fail(run.error().message);
        }
        // Held until the process ends: the lock tells later runs this folder is in use.
        static RunFolder* const kept = new RunFolder(std::move(*run));
        return kept->folder();
    }();
    return made;
}

}  // namespace tandra::web
