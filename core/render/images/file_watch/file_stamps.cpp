#include "render/images/file_watch/file_stamps.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace tandra::render {

FileStamp read_file_stamp(const std::string& path) {
    struct statx facts {};
    if (::statx(AT_FDCWD, path.c_str(), AT_SYMLINK_NOFOLLOW | AT_STATX_SYNC_AS_STAT,
                STATX_TYPE | STATX_SIZE | STATX_MTIME, &facts) != 0) {
        return {};
    }
    if (!(facts.stx_mask & STATX_TYPE) || S_ISDIR(facts.stx_mode) || S_ISLNK(facts.stx_mode)) {
        return {};
    }
    FileStamp stamp;
    stamp.missing = false;
    stamp.size = facts.stx_size;
    if (facts.stx_mask & STATX_MTIME) {
        stamp.written_ns =
            facts.stx_mtime.tv_sec * int64_t{1'000'000'000} + facts.stx_mtime.tv_nsec;
    }
    return stamp;
}

bool fold_file_stamp(std::optional<StampEntry>& entry, const FileStamp& fresh,
                     std::chrono::steady_clock::time_point now) {
    if (!entry) {
        entry = StampEntry{fresh, std::nullopt, {}};
        return false;
    }
    if (fresh.missing && entry->stored.missing) {
        entry->candidate.reset();
        return false;
    }
    if (fresh.missing && !entry->stored.missing &&
        (!entry->candidate || entry->candidate->missing)) {
        return false;  // a file gone for now keeps its last stamp
    }
    if (!fresh.missing && fresh == entry->stored) {
        entry->candidate.reset();
        return false;
    }
    if (entry->candidate && !entry->candidate->missing && fresh == *entry->candidate) {
        const auto held = now > entry->candidate_seen ? now - entry->candidate_seen
                                                      : std::chrono::steady_clock::duration{};
        if (held < stamp_settle_time) {
            return false;
        }
        entry->stored = fresh;
        entry->candidate.reset();
        return true;
    }
    entry->candidate = fresh;
    entry->candidate_seen = now;
    return false;
}

}  // namespace tandra::render
