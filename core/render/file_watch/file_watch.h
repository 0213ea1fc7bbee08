#pragma once
// Which of a set of files changed since the last look: written and closed, replaced by a rename,
// created, removed or touched. The renderer hands over its list every frame and reads the changes
// without ever waiting.

#include <chrono>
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
    // Each watched file that changed since the last call, once, in path order.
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

}  // namespace tandra::render
