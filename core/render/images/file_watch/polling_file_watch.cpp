// The polling watch: a detached thread, "tandra-file-watch", that holds only weak references to
// what the watch owns, so it ends on its own at its next round once the watch is gone.

#include <mutex>
#include <thread>
#include <unordered_set>

#include "base/thread.h"
#include "render/images/file_watch/file_watch.h"
#include "render/images/file_watch/polling_rounds.h"

namespace tandra::render {
namespace {

constexpr std::chrono::milliseconds round_pause{100};

struct PolledPaths {
    std::mutex lock;  // "file watch"
    uint64_t generation = 0;
    WatchedFiles paths;
};

struct ChangedPaths {
    std::mutex lock;
    std::vector<std::string> arrived;
};

void poll_files(std::weak_ptr<PolledPaths> weak_paths, std::weak_ptr<ChangedPaths> weak_changes,
                uint32_t checks_per_second, std::chrono::milliseconds recheck) {
    set_current_thread_name("tandra-file-watch");
    PollingRounds rounds(checks_per_second, recheck);
    std::optional<uint64_t> seen;
    const auto now = [] { return std::chrono::steady_clock::now(); };
    const auto report = [&](const std::string& path) {
        std::shared_ptr<ChangedPaths> changes = weak_changes.lock();
        if (!changes) {
            return false;
        }
        std::lock_guard guard(changes->lock);
        changes->arrived.push_back(path);
        return true;
    };
    for (;;) {
        {
            std::shared_ptr<PolledPaths> shared = weak_paths.lock();
            if (!shared) {
                return;
            }
            std::lock_guard guard(shared->lock);
            if (seen != shared->generation) {
                seen = shared->generation;
                rounds.set_paths({shared->paths.begin(), shared->paths.end()});
            }
        }
        if (!rounds.run_round(now(), now, read_file_stamp, report)) {
            return;
        }
        std::this_thread::sleep_for(round_pause);
    }
}

class PollingFileWatch final : public FileWatch {
  public:
    PollingFileWatch(uint32_t checks_per_second, std::chrono::milliseconds recheck) {
        try {
            std::thread(poll_files, std::weak_ptr(paths_), std::weak_ptr(changes_),
                        checks_per_second, recheck)
                .detach();
        } catch (const std::system_error&) {
            // No thread: the watch never reports, and pictures simply do not reload.
        }
    }

    void watch(const WatchedFiles& files) override {
        if (files == own_copy_) {
            return;  // almost every frame: no lock
        }
        own_copy_ = files;
        std::lock_guard guard(paths_->lock);
        paths_->generation += 1;
        paths_->paths = files;
    }

    std::vector<std::string> take_changed() override {
        std::vector<std::string> arrived;
        {
            std::lock_guard guard(changes_->lock);
            arrived.swap(changes_->arrived);
        }
        std::vector<std::string> once;
        std::unordered_set<std::string> seen;
        for (std::string& path : arrived) {
            if (seen.insert(path).second) {
                once.push_back(std::move(path));
            }
        }
        return once;
    }

  private:
    std::shared_ptr<PolledPaths> paths_ = std::make_shared<PolledPaths>();
    std::shared_ptr<ChangedPaths> changes_ = std::make_shared<ChangedPaths>();
    WatchedFiles own_copy_;
};

}  // namespace

std::unique_ptr<FileWatch> make_polling_file_watch(uint32_t checks_per_second,
                                                   std::chrono::milliseconds recheck) {
    return std::make_unique<PollingFileWatch>(checks_per_second, recheck);
}

}  // namespace tandra::render
