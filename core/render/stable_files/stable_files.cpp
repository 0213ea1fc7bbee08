#include "render/stable_files/stable_files.h"

#include <set>
#include <string_view>

namespace tandra::render {

std::vector<WatchedFile> keep_stable_files(std::span<const WatchedFile> listed,
                                           StableFileMemory& memory,
                                           std::chrono::steady_clock::time_point now,
                                           uint64_t now_units) {
    std::set<std::string_view> paths;
    for (const WatchedFile& file : listed) {
        paths.insert(file.path);
    }
    std::erase_if(memory.confirmed,
                  [&](const auto& entry) { return !paths.contains(entry.first); });
    std::erase_if(memory.pending, [&](const auto& entry) { return !paths.contains(entry.first); });

    std::vector<WatchedFile> out;
    for (const WatchedFile& file : listed) {
        const bool settled = file.modified_units && *file.modified_units <= now_units &&
                             now_units - *file.modified_units >= settled_age_units;
        auto confirmed = memory.confirmed.find(file.path);
        auto pending = memory.pending.find(file.path);
        if (confirmed == memory.confirmed.end() && settled && pending == memory.pending.end()) {
            confirmed = memory.confirmed.insert_or_assign(file.path, file).first;
        } else if (confirmed != memory.confirmed.end() && confirmed->second == file) {
            if (pending != memory.pending.end()) {
                memory.pending.erase(pending);
            }
        } else {
            const bool same_seen = pending != memory.pending.end() &&
                                   pending->second.first.size == file.size &&
                                   pending->second.first.modified_units == file.modified_units;
            const bool waited = same_seen && std::chrono::duration_cast<std::chrono::seconds>(
                                                 now - pending->second.second)
                                                     .count() >= 2;
            if (same_seen && (settled || waited)) {
                confirmed = memory.confirmed.insert_or_assign(file.path, file).first;
                memory.pending.erase(pending);
            } else if (!same_seen) {
                // A changed state starts the watch again; the same state seen again keeps the
                // watch's start, or a folder listed more often than every two seconds would
                // never let a file without a known time settle.
                memory.pending.insert_or_assign(file.path, std::pair(file, now));
            }
        }
        if (confirmed != memory.confirmed.end()) {
            out.push_back(confirmed->second);
        }
    }
    return out;
}

}  // namespace tandra::render
