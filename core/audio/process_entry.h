#pragma once
// One running process as the process enumeration reports it.

#include <cstdint>
#include <optional>
#include <string>

namespace tandra::audio {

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
