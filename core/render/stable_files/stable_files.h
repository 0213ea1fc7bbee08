#pragma once
// Files of a watched folder are published only once they have settled, so a clip still being
// copied in is not opened half written. A file counts as settled at once when its modification
// time is at least two seconds old; otherwise its size and time must be seen unchanged on two
// listings two whole seconds apart. A file being rewritten keeps showing its last settled state.

#include <chrono>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tandra::render {

struct WatchedFile {
    std::string path;
    uint64_t size = 0;
    std::optional<uint64_t> modified_units;  // 100 ns units since 1601; none when unknown
    friend bool operator==(const WatchedFile&, const WatchedFile&) = default;
};

// What the filter remembers between listings of one folder.
struct StableFileMemory {
    std::map<std::string, WatchedFile, std::less<>> confirmed;
    std::map<std::string, std::pair<WatchedFile, std::chrono::steady_clock::time_point>,
             std::less<>>
        pending;
};

inline constexpr uint64_t settled_age_units = 20'000'000;  // two seconds

// The listed files' settled states in listing order (a file not settled yet is left out).
// `now_units` is the system time in the same units as the files' times.
std::vector<WatchedFile> keep_stable_files(std::span<const WatchedFile> listed,
                                           StableFileMemory& memory,
                                           std::chrono::steady_clock::time_point now,
                                           uint64_t now_units);

}  // namespace tandra::render
