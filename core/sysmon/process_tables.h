#pragma once
// The processes of the machine as a /proc tree tells them, and the small tables the system
// monitor builds from them: the studio's own tree, names, parents, the systemd service each
// process runs in, working sets, processor times, and short labels for the log lines. Every
// call reads afresh and returns plain values; a process that ends meanwhile is left out.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace tandra::sysmon {

struct ProcessEntry {
    uint32_t pid = 0;
    uint32_t parent_pid = 0;
    std::string exe_name;  // the command name of "stat", empty when it has none
    friend bool operator==(const ProcessEntry&, const ProcessEntry&) = default;
};

using NameTable = std::unordered_map<uint32_t, std::string>;
using ParentTable = std::unordered_map<uint32_t, uint32_t>;
using ServiceTable = std::unordered_map<uint32_t, std::vector<std::string>>;
using WorkingSetTable = std::unordered_map<uint32_t, uint64_t>;

// What "stat" says of a process beyond the usage figures: its name, parent, start time (clock
// ticks after boot) and thread count. Nothing for a text that does not read.
struct ProcessStart {
    std::string name;
    uint32_t parent = 0;
    uint64_t start_ticks = 0;
    uint64_t threads = 0;
    friend bool operator==(const ProcessStart&, const ProcessStart&) = default;
};
std::optional<ProcessStart> parse_process_start(std::string_view stat_text);

// The own process first, then its descendants breadth first, children in listing order. A child
// is taken only when its start time and its parent's can be read and it started no earlier than
// its parent (a later process that reuses an ended parent's id is not the studio's); a child
// not taken is not looked at again, nor are its own children. The walk stops taking parents
// once the list holds 4096 ids. Never empty.
std::vector<uint32_t> studio_process_tree(const std::filesystem::path& proc_root, uint32_t own_pid);

// Every process of the tree in listing order; a process whose parent is itself, and id 0, are
// left out.
std::vector<ProcessEntry> list_processes(const std::filesystem::path& proc_root);

// A later record with the same id replaces the earlier one; an empty name makes no entry.
NameTable process_names_by_pid(std::span<const ProcessEntry> entries);
NameTable process_names_by_pid(std::span<const std::pair<uint32_t, std::string>> entries);
ParentTable parents_by_pid(std::span<const ProcessEntry> entries);

// The systemd service unit a process runs in, from its "cgroup" text: the innermost path
// element ending in ".service" of the unified hierarchy ("0::") or, without one, of the
// "name=systemd" hierarchy. Nothing for a process in a scope or a slice only.
std::optional<std::string> service_unit_of_cgroup(std::string_view cgroup_text);

// Each process that runs in a service unit, with that unit.
ServiceTable services_by_pid(const std::filesystem::path& proc_root);

// The resident memory ("VmRSS" of "status", in bytes) of those of `pids` that could be read;
// an id given twice keeps the later reading.
WorkingSetTable working_sets_by_pid(const std::filesystem::path& proc_root,
                                    std::span<const uint32_t> pids);

// "Threads" and "VmRSS" of a "status" text.
struct ProcessStatus {
    std::optional<uint64_t> threads;
    std::optional<uint64_t> working_set_bytes;
};
ProcessStatus parse_process_status(std::string_view status_text);

// User and system time in nanoseconds, saturating; nothing when the process can't be read.
std::optional<uint64_t> process_cpu_time(const std::filesystem::path& proc_root, uint32_t pid,
                                         uint64_t ticks_per_second);

// Online logical processors; nothing when the system says 0.
std::optional<uint32_t> logical_processor_count();

// The files mapped into the own process ("maps"), each once, in the order first met.
std::vector<std::string> list_own_modules(const std::filesystem::path& proc_root);

// ---- Busy processes of a card ----

// A process's percent by engine type name.
using EngineMap = std::map<std::string, double>;

// "video", "render", "copy" or "other", by the engine type name in ASCII lower case.
enum class EngineClass : uint8_t { video, render, copy, other };
EngineClass engine_class(std::string_view engine);

// "12.3% 3D, Copy 0.8": the busiest engine with its percent, then the others of at least 0.5;
// "0.0%" when nothing reaches 0.05. Percents above 100 show as 100.
std::string format_engine_breakdown(const EngineMap& engines);

// The largest percent, from 0; NaN never wins.
double busiest_engine_percent(const EngineMap& engines);

// A process counts as busy from 0.5 percent on.
bool is_busy_percent(double percent);

struct PidPercent {
    uint32_t pid = 0;
    double percent = 0;
    friend bool operator==(const PidPercent&, const PidPercent&) = default;
};
// The higher percent (doubles in total order), the lower id on equal percents.
PidPercent pick_top_other(std::optional<PidPercent> current, PidPercent candidate);

// A process's engine percentages by process id.
using EngineTable = std::map<uint32_t, EngineMap>;

// The first busy process met in the table, with its busiest percent.
std::optional<PidPercent> first_busy_process(const EngineTable& table);

// One busy process as the GPU log labels it.
struct BusyProcess {
    double percent = 0;
    uint32_t pid = 0;
    EngineMap engines;
    friend bool operator==(const BusyProcess&, const BusyProcess&) = default;
};

// Continues a walk over `table` from `at`, skipping ids in either set: the next busy process,
// `at` left just past it; nothing once the walk is through.
std::optional<BusyProcess> next_busy_process(const EngineTable& table,
                                             EngineTable::const_iterator& at,
                                             const std::set<uint32_t>& exclude_a,
                                             const std::set<uint32_t>& exclude_b);

// The largest percent among the render-class engines; nothing without one.
std::optional<double> top_render_percent(const EngineMap& engines);

// One line per item, in item order: the name (or "pid " and the id), " [" and the process's
// service units joined by ", " and "]" when it has any, a space and its engine breakdown.
std::vector<std::string> label_process_lines(std::span<const BusyProcess> items,
                                             const NameTable& names,
                                             const ServiceTable& services);

}  // namespace tandra::sysmon
