#pragma once
// The clip files of one folder and the rule that holds back files still being written: a file is
// shown once it has looked the same (size and modification time) for 2 seconds, or at once when
// its modification time is at least 2 seconds old; a shown file being rewritten keeps showing its
// last settled version until the new one settles.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tandra::render {

struct ClipFolderFile {
    std::string path;
    uint64_t size = 0;
    std::optional<uint64_t> modified;  // 100-nanosecond ticks since 1601-01-01 UTC
    friend bool operator==(const ClipFolderFile&, const ClipFolderFile&) = default;
};

struct ClipFolderRead {
    std::vector<ClipFolderFile> files;
    std::optional<std::string> error;
};

// The folder's clips (by extension), not folders, not links, not empty, sorted by path bytes.
// A folder that can't be read gives "can't read <folder> (<why>)".
ClipFolderRead list_clip_folder(const std::string& folder);

// The system time as ticks since 1601.
uint64_t system_ticks_since_1601();

using MonotonicTime = std::chrono::steady_clock::time_point;

struct SettlingEntry {
    std::optional<ClipFolderFile> accepted;
    std::optional<std::pair<ClipFolderFile, MonotonicTime>> pending;  // with when it was first seen
};
using SettlingMemory = std::map<std::string, SettlingEntry, std::less<>>;

// The files that may be shown, in the listing's order.
std::vector<ClipFolderFile> settle_clip_files(SettlingMemory& memory,
                                              const std::vector<ClipFolderFile>& files,
                                              MonotonicTime now_mono, uint64_t now_wall_ticks);

}  // namespace tandra::render
