#pragma once
// One running process as the process enumeration reports it.

#include <cstdint>
#include <optional>
#include <string>

namespace tandra::audio {

// A process instance: the low 32 bits of its start time in the high half, its pid in the low
// half. Linux pids reach 2^22 and beyond, so the pid gets its full 32 bits; two processes that
// got the same pid at different times differ in the high half.
constexpr uint64_t process_identity_key(uint64_t start_time, uint32_t pid) {
    return ((start_time & 0xffffffffu) << 32) | pid;
}
constexpr uint32_t process_identity_pid(uint64_t key) {
    return static_cast<uint32_t>(key);
}

struct ProcessEntry {
    std::string path;  // empty when the process cannot be opened
    std::string name;  // image name from the system's snapshot
    std::optional<std::string> bundle_id;
    std::string description;
    uint64_t key = 0;      // process instance; 0 when its times cannot be read
    uint64_t created = 0;  // 100-nanosecond ticks; 0 when unknown
    uint32_t pid = 0;
    uint32_t parent_pid = 0;
    bool producing_audio = false;
    bool has_audio = false;
    bool windowed = false;
};

}  // namespace tandra::audio
