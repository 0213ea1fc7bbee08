#include "render/images/file_watch/polling_rounds.h"

#include <algorithm>
#include <unordered_set>

namespace tandra::render {

PollingRounds::PollingRounds(uint32_t checks_per_second, std::chrono::milliseconds recheck)
    : budget_((std::max(checks_per_second, 1u) + 9) / 10), recheck_(recheck) {}

void PollingRounds::set_paths(std::vector<std::string> paths) {
    std::sort(paths.begin(), paths.end());
    paths.erase(std::unique(paths.begin(), paths.end()), paths.end());
    const std::unordered_set<std::string> kept(paths.begin(), paths.end());
    std::erase_if(stamps_, [&](const auto& entry) { return !kept.contains(entry.first); });
    std::erase_if(checked_, [&](const auto& entry) { return !kept.contains(entry.first); });
    paths_ = std::move(paths);
    if (cursor_ >= paths_.size()) {
        cursor_ = 0;
    }
}

bool PollingRounds::check(const std::string& path, WatchInstant round_start,
                          const std::function<WatchInstant()>& now, const StampReader& read,
                          const std::function<bool(const std::string&)>& report) {
    checked_[path] = round_start;
    const FileStamp fresh = read(path);
    if (fold_file_stamp(stamps_[path], fresh, now())) {
        return report(path);
    }
    return true;
}

bool PollingRounds::run_round(WatchInstant round_start, const std::function<WatchInstant()>& now,
                              const StampReader& read,
                              const std::function<bool(const std::string&)>& report) {
    uint32_t made = 0;
    std::unordered_set<std::string> hot;
    for (const std::string& path : paths_) {
        if (made >= budget_) {
            break;
        }
        const auto found = stamps_.find(path);
        if (found == stamps_.end() || !found->second || !found->second->candidate ||
            found->second->candidate->missing) {
            continue;
        }
        hot.insert(path);
        ++made;
        if (!check(path, round_start, now, read, report)) {
            return false;
        }
    }
    size_t visited = 0;
    while (made < budget_ && visited < paths_.size()) {
        const std::string& path = paths_[(cursor_ + visited) % paths_.size()];
        ++visited;
        if (hot.contains(path)) {
            continue;
        }
        if (auto last = checked_.find(path);
            last != checked_.end() && round_start - last->second < recheck_) {
            continue;
        }
        ++made;
        if (!check(path, round_start, now, read, report)) {
            return false;
        }
    }
    if (!paths_.empty()) {
        cursor_ = (cursor_ + visited) % paths_.size();
    }
    return true;
}

}  // namespace tandra::render
