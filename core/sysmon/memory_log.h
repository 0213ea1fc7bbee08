#pragma once
// The memory log: once a minute, on the thread "tandra-mem-log", one line on standard error of
// what the studio's processes hold:
//
//   [mem-procs] processes: main 612.4 MB, web 3 processes 1.2 GB, plugin host 85.0 MB, total 1.9 GB
//
// It starts with the core and does nothing when TANDRA_NO_PROC_LOG is set, to any value. Its
// thread waits on a condition variable between lines, so a stop wakes it at once: the core's
// last close stops and joins it, and a later open starts it again.

#include <chrono>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sysmon/process_tables.h"

namespace tandra::sysmon {

inline constexpr std::chrono::seconds memory_log_period{60};

// The processes of one group whose memory could be read, and their working sets summed.
struct MemoryGroup {
    uint32_t count = 0;
    uint64_t working_set = 0;
    friend bool operator==(const MemoryGroup&, const MemoryGroup&) = default;
};

// "612.4 MB", "1.2 GB" from 1024 MB on; with `show_count` and a count other than 1, the count
// and " processes " first.
std::string format_memory_group(const MemoryGroup& group, bool show_count);

// "processes: main ..., web ..., plugin host ..., total ...": `own_pid` is "main", an id of
// `browser` "web", every other id of `tree` "plugin host"; ids without a working set are left
// out, and so is a group left empty, "main" excepted.
std::string memory_line(std::span<const uint32_t> tree, uint32_t own_pid,
                        const std::set<uint32_t>& browser, const WorkingSetTable& working_sets);

// The studio's process tree, own process first.
using TreeProvider = std::function<std::vector<uint32_t>()>;
// The embedded browser's processes with their roles; only the ids are used.
using BrowserProvider = std::function<std::vector<std::pair<uint32_t, std::string>>()>;

struct MemoryLogSetup {
    TreeProvider tree;
    BrowserProvider browser;
    uint32_t own_pid = 0;
    std::function<WorkingSetTable(std::span<const uint32_t>)> working_sets;
    // Writes one whole line, its line feed included.
    std::function<void(std::string_view)> write_line;
    std::chrono::milliseconds period = memory_log_period;
};

// Starts the log unless TANDRA_NO_PROC_LOG is set or it runs already; true when it started.
bool start_memory_log(MemoryLogSetup setup);

// Wakes the log's thread and waits for it to end; nothing when none runs.
void stop_memory_log();

bool memory_log_running();

// The core's log: this process's tree under /proc, no browser processes while the browser
// helper does not run, lines written to standard error in one write each.
bool start_studio_memory_log();

}  // namespace tandra::sysmon
