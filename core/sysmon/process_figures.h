#pragma once
// The processor time and memory of a process and the processes it started, read from a /proc
// tree: each process's "stat" file gives its parent, its processor time so far and its resident
// pages.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <set>
#include <string_view>
#include <vector>

namespace tandra::sysmon {

struct ProcessStat {
    uint32_t pid = 0;
    uint32_t parent = 0;
    uint64_t cpu_ticks = 0;       // user and system time so far, in clock ticks
    uint64_t resident_pages = 0;  // pages in memory now
    friend bool operator==(const ProcessStat&, const ProcessStat&) = default;
};

// Reads a "/proc/<pid>/stat" text. The command name in parentheses may hold spaces and
// parentheses of its own, so the fields are counted from the last ")". Nothing for a text that
// does not read (a field missing or not a number).
std::optional<ProcessStat> parse_process_stat(std::string_view text);

// Every process under `proc_root` whose stat file reads; processes that vanish meanwhile are
// passed over.
std::vector<ProcessStat> read_process_stats(const std::filesystem::path& proc_root);

// `root` and every process that descends from it (a child of a child too); empty when `root` is
// not among `stats`.
std::set<uint32_t> process_tree(const std::vector<ProcessStat>& stats, uint32_t root);

// What the tree takes now.
struct TreeFigures {
    uint32_t processes = 0;
    uint64_t cpu_ticks = 0;
    uint64_t resident_pages = 0;
    friend bool operator==(const TreeFigures&, const TreeFigures&) = default;
};
TreeFigures tree_figures(const std::vector<ProcessStat>& stats, const std::set<uint32_t>& tree);

}  // namespace tandra::sysmon
