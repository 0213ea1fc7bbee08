#pragma once
// Which of a set of files changed since the last look: written and closed, replaced by a rename,
// created, removed or touched. The renderer hands over its list every frame and reads the changes
// without ever waiting.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "base/error.h"

namespace tandra::render {

using WatchedFiles = std::set<std::string, std::less<>>;

class FileWatch {
  public:
    virtual ~FileWatch() = default;
    // The files to watch from now on; a file no longer listed is no longer reported.
    virtual void watch(const WatchedFiles& files) = 0;
    // Each watched file that changed since the last call, once (the inotify watch gives them in
    // path order, the polling watch in the order they were seen).
    virtual std::vector<std::string> take_changed() = 0;
};

using WatchClock = std::function<std::chrono::steady_clock::time_point()>;

// Folders that can't be watched yet (missing, or the system's watch limit reached) are tried
// again at most once a second; once one can be, its listed files count as changed, since
// they may have appeared meanwhile.
inline constexpr std::chrono::seconds unwatched_folder_retry{1};

// The Linux watch: inotify on the folder of each file, so a file replaced by a rename (as editors
// and download tools save) is seen like one written in place. When the system drops changes
// (its queue overflowed), every watched file counts as changed rather than a change being lost.
Result<std::unique_ptr<FileWatch>> make_inotify_file_watch(
    WatchClock clock = [] { return std::chrono::steady_clock::now(); });

// The polling watch: a thread looks at the size and last-write time of the watched files in
// turn, without opening them and without the system's change notifications, at most
// `checks_per_second` / 10 queries per 100 ms round; a quiet file is looked at once a `recheck`
// interval, a file with a change in progress every round. A change is reported once its new
// size and time have held for 600 ms, so a file still being written is not reported half-way;
// a file that goes away is not reported. Files found when first watched are never reported.
std::unique_ptr<FileWatch> make_polling_file_watch(
    uint32_t checks_per_second = 200, std::chrono::milliseconds recheck = std::chrono::seconds(1));

}  // namespace tandra::render
