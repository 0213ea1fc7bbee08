#pragma once
// The polling watch's thread-private side: the sorted path list, the round-robin cursor and each
// path's stamp, looked at within a fixed budget of file-system queries per round. Files with a
// change in progress are looked at first, every round; the others at most once a recheck
// interval each.

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "render/images/file_watch/file_stamps.h"

namespace tandra::render {

using StampReader = std::function<FileStamp(const std::string& path)>;
using WatchInstant = std::chrono::steady_clock::time_point;

class PollingRounds {
  public:
    PollingRounds(uint32_t checks_per_second, std::chrono::milliseconds recheck);

    // A new path set (any order): the list is sorted and forgotten paths' tables dropped.
    void set_paths(std::vector<std::string> paths);

    // One round at `round_start`; `now` is read after each query. `report` gets each changed
    // path and returns false when nobody listens any more, which ends the round (and gives false).
    bool run_round(WatchInstant round_start, const std::function<WatchInstant()>& now,
                   const StampReader& read, const std::function<bool(const std::string&)>& report);

    uint32_t budget() const { return budget_; }

  private:
    bool check(const std::string& path, WatchInstant round_start,
               const std::function<WatchInstant()>& now, const StampReader& read,
               const std::function<bool(const std::string&)>& report);

    uint32_t budget_;
    std::chrono::milliseconds recheck_;
    std::vector<std::string> paths_;
    size_t cursor_ = 0;
    std::unordered_map<std::string, std::optional<StampEntry>> stamps_;
    std::unordered_map<std::string, WatchInstant> checked_;
};

}  // namespace tandra::render
