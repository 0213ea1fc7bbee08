#pragma once
// What the polling watch knows of a file without opening it: its size and last-write time, or
// that it is missing. A file counts as changed only once a new stamp has held still for a while,
// so a file still being written is not reported half-way.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace tandra::render {

struct FileStamp {
    bool missing = true;  // unreadable, a folder or a symbolic link
    uint64_t size = 0;
    std::optional<int64_t> written_ns;  // last-write time, when the file system gives one

    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// One statx call on the path itself (a symbolic link is not followed: it counts as missing).
FileStamp read_file_stamp(const std::string& path);

// How long a new stamp must hold before the file is reported.
inline constexpr std::chrono::milliseconds stamp_settle_time{600};

struct StampEntry {
    FileStamp stored;
    std::optional<FileStamp> candidate;
    std::chrono::steady_clock::time_point candidate_seen{};
};

// Folds a fresh stamp seen at `now` into the path's entry (made on first sight, never reported);
// true when the file is to be reported as changed.
bool fold_file_stamp(std::optional<StampEntry>& entry, const FileStamp& fresh,
                     std::chrono::steady_clock::time_point now);

}  // namespace tandra::render
