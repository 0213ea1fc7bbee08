#pragma once
// Where running processes come from: the system's enumeration behind a small interface, so the
// listing and the captures can be driven by made-up snapshots.

#include <cstdint>
#include <expected>
#include <string>
#include <vector>

#include "audio/application/processes/process_entry.h"
#include "base/error.h"

namespace tandra::audio {

// What the last enumeration did, for the timing report; times in milliseconds.
struct EnumerationStats {
    uint64_t processes = 0;
    uint64_t readable = 0;  // whose path is known
    uint64_t fresh = 0;     // whose path was read afresh rather than remembered
    uint64_t sessions = 0;
    uint64_t outputs = 0;
    uint64_t descriptions = 0;
    double snapshot_ms = 0;
    double open_ms = 0;
    double sessions_ms = 0;
    double windows_ms = 0;
    double descriptions_ms = 0;
    double records_ms = 0;
};

class ProcessList {
  public:
    virtual ~ProcessList() = default;
    virtual std::expected<std::vector<ProcessEntry>, Error> list_processes(bool with_windows) = 0;
    virtual EnumerationStats enumeration_stats() { return {}; }
    // The file names of the running processes' executables, each lower-cased (invalid UTF-8
    // replaced): a cheap look at what runs for callers that only wait for a program to start.
    // Lists without a cheaper way take them from a full listing.
    virtual std::expected<std::vector<std::string>, Error> list_process_names();
};

}  // namespace tandra::audio
