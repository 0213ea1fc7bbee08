#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <utility>

#include <fmt/format.h>

#include "render/images/file_watch/file_watch.h"

namespace tandra::render {
namespace {

constexpr uint32_t watched_events = IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM | IN_CREATE |
                                    IN_DELETE | IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

struct Folder {
    std::optional<int> descriptor;  // none: not watched (yet)
    std::map<std::string, std::string, std::less<>> files;  // file name -> path as listed
};

class InotifyFileWatch final : public FileWatch {
  public:
    InotifyFileWatch(int fd, WatchClock clock) : fd_(fd), clock_(std::move(clock)) {}
    ~InotifyFileWatch() override { ::close(fd_); }
    InotifyFileWatch(const InotifyFileWatch&) = delete;
    InotifyFileWatch& operator=(const InotifyFileWatch&) = delete;

    void watch(const WatchedFiles& files) override {
        if (files != listed_) {
            relist(files);
        }
        retry_unwatched();
    }

    std::vector<std::string> take_changed() override {
        drain();
        std::vector<std::string> out(changed_.begin(), changed_.end());
        changed_.clear();
        return out;
    }

  private:
    void relist(const WatchedFiles& files) {
        std::map<std::string, Folder, std::less<>> next;
        for (const std::string& file : files) {
            const std::filesystem::path path(file);
            std::string folder = path.parent_path().string();
            if (folder.empty()) {
                folder = ".";
            }
            next[folder].files.emplace(path.filename().string(), file);
        }
        std::set<std::string, std::less<>> listed_unwatched;
        for (auto& [name, folder] : folders_) {
            auto kept = next.find(name);
            if (kept == next.end()) {
                forget(folder);
            } else if (folder.descriptor) {
                kept->second.descriptor = folder.descriptor;
            } else {
                listed_unwatched.insert(name);
            }
        }
        folders_ = std::move(next);
        by_descriptor_.clear();
        for (auto& [name, folder] : folders_) {
            if (folder.descriptor) {
                by_descriptor_[*folder.descriptor] = name;
            } else {
                add(name, folder, listed_unwatched.contains(name));
            }
        }
        listed_ = files;
    }

    void forget(Folder& folder) {
        if (folder.descriptor) {
            ::inotify_rm_watch(fd_, *folder.descriptor);
            folder.descriptor.reset();
        }
    }

    // `late`: the folder could not be watched before, so its files may have appeared meanwhile.
    void add(const std::string& name, Folder& folder, bool late) {
        const int wd = ::inotify_add_watch(fd_, name.c_str(), watched_events | IN_ONLYDIR);
        if (wd < 0) {
            return;
        }
        folder.descriptor = wd;
        by_descriptor_[wd] = name;
        if (late) {
            for (const auto& [file, path] : folder.files) {
                changed_.insert(path);
            }
        }
    }

    void retry_unwatched() {
        const auto now = clock_();
        if (last_retry_ && now - *last_retry_ < unwatched_folder_retry) {
            return;
        }
        last_retry_ = now;
        for (auto& [name, folder] : folders_) {
            if (!folder.descriptor) {
                add(name, folder, true);
            }
        }
    }

    void all_changed() {
        for (const auto& [name, folder] : folders_) {
            for (const auto& [file, path] : folder.files) {
                changed_.insert(path);
            }
        }
    }

    void drain() {
        alignas(inotify_event) char buffer[64 * 1024];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0) {
                return;  // EAGAIN: nothing more now
            }
            for (ssize_t at = 0; at + ssize_t(sizeof(inotify_event)) <= got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += ssize_t(sizeof(inotify_event) + event->len);
                take(*event);
            }
        }
    }

    void take(const inotify_event& event) {
        if (event.mask & IN_Q_OVERFLOW) {
            all_changed();
            return;
        }
        const auto folder_name = by_descriptor_.find(event.wd);
        if (folder_name == by_descriptor_.end()) {
            return;  // a folder no longer listed
        }
        Folder& folder = folders_.at(folder_name->second);
        if (event.mask & (IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF)) {
            // The folder itself went: its files are gone, and it is watched again once it is back.
            for (const auto& [file, path] : folder.files) {
                changed_.insert(path);
            }
            by_descriptor_.erase(folder_name);
            forget(folder);
            return;
        }
        if (event.len == 0) {
            return;
        }
        const auto file = folder.files.find(std::string_view(event.name));
        if (file != folder.files.end()) {
            changed_.insert(file->second);
        }
    }

    int fd_;
    WatchClock clock_;
    WatchedFiles listed_;
    std::map<std::string, Folder, std::less<>> folders_;
    std::map<int, std::string> by_descriptor_;
    std::optional<std::chrono::steady_clock::time_point> last_retry_;
    WatchedFiles changed_;
};

}  // namespace

Result<std::unique_ptr<FileWatch>> make_inotify_file_watch(WatchClock clock) {
    const int fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd < 0) {
        return fail(fmt::format("the picture file watch can't start: {}", std::strerror(errno)));
    }
    return std::make_unique<InotifyFileWatch>(fd, std::move(clock));
}

}  // namespace tandra::render
