#pragma once
// What every browser helper of this run shares: the dirty-rectangle switch TANDRA_WEB_DIRTY,
// and the run's own folder under "tandra-studio-web", from which a pool whose pages keep
// nothing takes a cache folder ("pool-" and a number) for its helper. Both are worked out on
// first use and kept until the process ends.
//
// The run's folder is <base>/tandra-studio-web/<pid>-<ns> with its ".lock" file held under an
// exclusive flock(2) until the process ends; <base> is LOCALAPPDATA when that is set and not
// empty. Without it the system's temporary folder is shared with other users, so the folder
// there is "tandra-studio-web-<uid>", made private (0700) and refused when it is a link or
// another user's. Making the folder first removes what earlier runs left: a folder whose
// ".lock" nobody holds, and a folder without one last written more than 24 hours ago.

#include <sys/types.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "base/error.h"
#include "web/helper_link/picture_block.h"
#include "web/page_link.h"

namespace tandra::web {

// Dirty rectangles are used unless the value, trimmed of white space, is "off" in any letter
// case; nothing (not set) and a value that isn't UTF-8 leave them on.
bool web_dirty_from(std::optional<std::string_view> value);
// TANDRA_WEB_DIRTY, read once.
bool web_dirty_enabled();

// Whether every page gets a helper of its own: the value, trimmed of white space, is the number
// 1 (an optional "+"); anything else, or nothing, lets pages share their pool's helper.
bool one_page_per_helper_from(std::optional<std::string_view> value);
// TANDRA_WEB_PAGES_PER_HELPER, read at each page's opening.
bool one_page_per_helper();

// The part of a `width` x `height` picture the helper says changed, when it may be used: dirty
// rectangles on, and a rectangle that isn't empty and lies wholly inside the picture. None:
// the whole picture counts as changed.
std::optional<PageDirtyRect> used_changed_rect(const BlockRect& changed, uint32_t width,
                                               uint32_t height, bool dirty_enabled);

// The folder that holds the runs' folders, for a LOCALAPPDATA value (none: not set) and the
// system's temporary folder.
std::filesystem::path web_runs_folder(std::optional<std::string_view> local_app_data,
                                      const std::filesystem::path& temporary, uid_t user);

// A run's folder and the held descriptor of its lock file (closed when this goes).
class RunFolder {
  public:
    RunFolder(std::filesystem::path folder, int lock) : folder_(std::move(folder)), lock_(lock) {}
    RunFolder(RunFolder&& other) noexcept;
    RunFolder& operator=(RunFolder&&) = delete;
    RunFolder(const RunFolder&) = delete;
    ~RunFolder();
    const std::filesystem::path& folder() const { return folder_; }

  private:
    std::filesystem::path folder_;
    int lock_ = -1;
};

// Removes what earlier runs left in `runs` (by `now`), then makes and locks "<pid>-<ns>" in it.
// `private_runs`: `runs` lies in a folder other users share.
Result<RunFolder> make_run_folder(const std::filesystem::path& runs, bool private_runs, pid_t pid,
                                  uint64_t ns, std::filesystem::file_time_type now);

// This run's folder, made on first use and kept (with its lock) until the process ends; the
// error text of its making otherwise, kept as well.
const Result<std::filesystem::path>& web_run_folder();

}  // namespace tandra::web
