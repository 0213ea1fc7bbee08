// The polling watch: a thread, "tandra-file-watch", that holds only weak references to what the
// watch owns. The watch asks it to stop and joins it as it goes, waiting a bounded while: one stuck
// in a file-system query is let go and ends on its own at its next round.

#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_set>

#include "base/thread.h"
#include "render/images/file_watch/file_watch.h"
#include "render/images/file_watch/polling_rounds.h"

namespace tandra::render {
namespace {

constexpr std::chrono::milliseconds round_pause{100};
constexpr std::chrono::seconds end_bound{5};

// The thread's stop and end, shared by the watch and its thread.
struct PollEnd {
    std::mutex lock;  // "file watch end"
    std::condition_variable changed;
    bool stop = false;
    bool ended = false;
};

struct PolledPaths {
    std::mutex lock;  // "file watch"
    uint64_t generation = 0;
    WatchedFiles paths;
};

struct ChangedPaths {
    std::mutex lock;
    std::vector<std::string> arrived;
};

void poll_rounds(std::weak_ptr<PolledPaths> weak_paths, std::weak_ptr<ChangedPaths> weak_changes,
                 uint32_t checks_per_second, std::chrono::milliseconds recheck, PollEnd& end) {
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
        std::unique_lock held(end.lock);
        if (end.changed.wait_for(held, round_pause, [&] { return end.stop; })) {
            return;
        }
    }
}

void poll_files(std::weak_ptr<PolledPaths> weak_paths, std::weak_ptr<ChangedPaths> weak_changes,
                uint32_t checks_per_second, std::chrono::milliseconds recheck,
                std::shared_ptr<PollEnd> end) {
    set_current_thread_name("tandra-file-watch");
    poll_rounds(std::move(weak_paths), std::move(weak_changes), checks_per_second, recheck, *end);
    std::lock_guard held(end->lock);
    end->ended = true;
    end->changed.notify_all();
}

class PollingFileWatch final : public FileWatch {
  public:
    PollingFileWatch(uint32_t checks_per_second, std::chrono::milliseconds recheck) {
        try {
            thread_ = std::thread(poll_files, std::weak_ptr(paths_), std::weak_ptr(changes_),
                                  checks_per_second, recheck, end_);
        } catch (const std::system_error&) {
            // No thread: the watch never reports, and pictures simply do not reload.
        }
    }

    ~PollingFileWatch() override {
        if (!thread_.joinable()) {
            return;
        }
        std::unique_lock held(end_->lock);
        end_->stop = true;
        end_->changed.notify_all();
        const bool ended = end_->changed.wait_for(held, end_bound, [&] { return end_->ended; });
        held.unlock();
        if (ended) {
            thread_.join();
        } else {
            thread_.detach();  // past the bound: it holds only weak references and its end
        }
    }
    PollingFileWatch(const PollingFileWatch&) = delete;
    PollingFileWatch& operator=(const PollingFileWatch&) = delete;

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
    std::shared_ptr<PollEnd> end_ = std::make_shared<PollEnd>();
    WatchedFiles own_copy_;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<FileWatch> make_polling_file_watch(uint32_t checks_per_second,
                                                   std::chrono::milliseconds recheck) {
    return std::make_unique<PollingFileWatch>(checks_per_second, recheck);
}

}  // namespace tandra::render
