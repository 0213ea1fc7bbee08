#include "sysmon/process_tables.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <deque>
#include <system_error>
#include <unordered_set>

#include "base/file_text.h"

namespace tandra::sysmon {

namespace fs = std::filesystem;

namespace {

// Field numbers of stat(5), counted from 1; the first after the name's ")" is the third.
constexpr size_t stat_parent_field = 4;
constexpr size_t stat_user_field = 14;
constexpr size_t stat_system_field = 15;
constexpr size_t threads_field = 20;
constexpr size_t start_time_field = 22;
constexpr size_t tree_limit = 4096;

std::optional<uint64_t> number_of(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<uint32_t> pid_of_name(const std::string& name) {
    if (name.empty() || name.size() > 10 ||
        !std::ranges::all_of(name, [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    const std::optional<uint64_t> pid = number_of(name);
    return pid && *pid <= UINT32_MAX ? std::optional<uint32_t>(static_cast<uint32_t>(*pid))
                                     : std::nullopt;
}

// The process folders under the root, in listing order.
std::vector<uint32_t> listed_pids(const fs::path& proc_root) {
    std::vector<uint32_t> pids;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(proc_root, error)) {
        if (std::optional<uint32_t> pid = pid_of_name(entry.path().filename().string())) {
            pids.push_back(*pid);
        }
    }
    return pids;
}

fs::path process_dir(const fs::path& proc_root, uint32_t pid) {
    return proc_root / std::to_string(pid);
}

struct StatFields {
    std::string_view name;
    std::vector<std::string_view> fields;  // from the third on
    std::optional<uint64_t> field(size_t number) const {
        return number - 3 < fields.size() ? number_of(fields[number - 3]) : std::nullopt;
    }
};

std::optional<StatFields> split_stat(std::string_view text) {
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    StatFields out;
    out.name = text.substr(open + 1, close - open - 1);
    std::string_view rest = text.substr(close + 1);
    while (true) {
        const size_t start = rest.find_first_not_of(" \n");
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        const size_t end = rest.find_first_of(" \n");
        out.fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    return out;
}

std::optional<ProcessStart> read_start(const fs::path& proc_root, uint32_t pid) {
    const std::optional<std::string> text = read_file_text(process_dir(proc_root, pid) / "stat");
    return text ? parse_process_start(*text) : std::nullopt;
}

std::string lowered(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return out;
}

std::string one_decimal(double percent) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", std::min(percent, 100.0));
    return text;
}

}  // namespace

std::optional<ProcessStart> parse_process_start(std::string_view stat_text) {
    const std::optional<StatFields> stat = split_stat(stat_text);
    if (!stat) {
        return std::nullopt;
    }
    const std::optional<uint64_t> parent = stat->field(stat_parent_field);
    const std::optional<uint64_t> start = stat->field(start_time_field);
    const std::optional<uint64_t> threads = stat->field(threads_field);
    if (!parent || *parent > UINT32_MAX || !start || !threads) {
        return std::nullopt;
    }
    return ProcessStart{std::string(stat->name), static_cast<uint32_t>(*parent), *start, *threads};
}

std::vector<uint32_t> studio_process_tree(const fs::path& proc_root, uint32_t own_pid) {
    // Children by parent, in listing order.
    std::unordered_map<uint32_t, std::vector<uint32_t>> children;
    for (const ProcessEntry& entry : list_processes(proc_root)) {
        children[entry.parent_pid].push_back(entry.pid);
    }
    std::vector<uint32_t> tree{own_pid};
    std::unordered_set<uint32_t> visited{own_pid};
    for (size_t i = 0; i < tree.size() && tree.size() < tree_limit; ++i) {
        const auto found = children.find(tree[i]);
        if (found == children.end()) {
            continue;
        }
        const std::optional<ProcessStart> parent = read_start(proc_root, tree[i]);
        for (const uint32_t child : found->second) {
            if (!visited.insert(child).second) {
                continue;
            }
            const std::optional<ProcessStart> start = read_start(proc_root, child);
            if (parent && start && start->start_ticks >= parent->start_ticks) {
                tree.push_back(child);
            }
        }
    }
    return tree;
}

std::vector<ProcessEntry> list_processes(const fs::path& proc_root) {
    std::vector<ProcessEntry> out;
    for (const uint32_t pid : listed_pids(proc_root)) {
        const std::optional<ProcessStart> start = read_start(proc_root, pid);
        if (!start || pid == 0 || start->parent == pid) {
            continue;
        }
        out.push_back(ProcessEntry{pid, start->parent, start->name});
    }
    return out;
}

NameTable process_names_by_pid(std::span<const ProcessEntry> entries) {
    NameTable names;
    for (const ProcessEntry& entry : entries) {
        if (entry.exe_name.empty()) {
            names.erase(entry.pid);
        } else {
            names.insert_or_assign(entry.pid, entry.exe_name);
        }
    }
    return names;
}

NameTable process_names_by_pid(std::span<const std::pair<uint32_t, std::string>> entries) {
    NameTable names;
    for (const auto& [pid, name] : entries) {
        if (name.empty()) {
            names.erase(pid);
        } else {
            names.insert_or_assign(pid, name);
        }
    }
    return names;
}

ParentTable parents_by_pid(std::span<const ProcessEntry> entries) {
    ParentTable parents;
    for (const ProcessEntry& entry : entries) {
        parents.insert_or_assign(entry.pid, entry.parent_pid);
    }
    return parents;
}

std::optional<std::string> service_unit_of_cgroup(std::string_view cgroup_text) {
    auto innermost_service = [](std::string_view path) -> std::optional<std::string> {
        std::optional<std::string> unit;
        while (!path.empty()) {
            const size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            if (part.size() > 8 && part.ends_with(".service")) {
                unit = std::string(part);
            }
            path.remove_prefix(slash == std::string_view::npos ? path.size() : slash + 1);
        }
        return unit;
    };
    std::optional<std::string> legacy;
    while (!cgroup_text.empty()) {
        const size_t end = cgroup_text.find('\n');
        std::string_view line = cgroup_text.substr(0, end);
        cgroup_text.remove_prefix(end == std::string_view::npos ? cgroup_text.size() : end + 1);
        // "hierarchy:controllers:path"
        const size_t first = line.find(':');
        const size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        const std::string_view hierarchy = line.substr(0, first);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        const std::string_view path = line.substr(second + 1);
        if (hierarchy == "0" && controllers.empty()) {
            return innermost_service(path);
        }
        if (controllers == "name=systemd") {
            legacy = innermost_service(path);
        }
    }
    return legacy;
}

ServiceTable services_by_pid(const fs::path& proc_root) {
    ServiceTable services;
    for (const uint32_t pid : listed_pids(proc_root)) {
        if (pid == 0) {
            continue;
        }
        const std::optional<std::string> text =
            read_file_text(process_dir(proc_root, pid) / "cgroup");
        if (!text) {
            continue;
        }
        if (std::optional<std::string> unit = service_unit_of_cgroup(*text)) {
            services[pid].push_back(std::move(*unit));
        }
    }
    return services;
}

ProcessStatus parse_process_status(std::string_view status_text) {
    ProcessStatus status;
    while (!status_text.empty()) {
        const size_t end = status_text.find('\n');
        const std::string_view line = status_text.substr(0, end);
        status_text.remove_prefix(end == std::string_view::npos ? status_text.size() : end + 1);
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos) {
            continue;
        }
        const std::string_view key = line.substr(0, colon);
        std::string_view value = line.substr(colon + 1);
        const size_t start = value.find_first_not_of(" \t");
        value.remove_prefix(start == std::string_view::npos ? value.size() : start);
        const std::optional<uint64_t> number = number_of(value.substr(0, value.find(' ')));
        if (key == "Threads") {
            status.threads = number;
        } else if (key == "VmRSS" && number && value.ends_with(" kB") &&
                   *number <= UINT64_MAX / 1024) {
            status.working_set_bytes = *number * 1024;
        }
    }
    return status;
}

WorkingSetTable working_sets_by_pid(const fs::path& proc_root, std::span<const uint32_t> pids) {
    WorkingSetTable sets;
    for (const uint32_t pid : pids) {
        const std::optional<std::string> text =
            read_file_text(process_dir(proc_root, pid) / "status");
        const std::optional<uint64_t> bytes =
            text ? parse_process_status(*text).working_set_bytes : std::nullopt;
        if (bytes) {
            sets.insert_or_assign(pid, *bytes);
        } else {
            sets.erase(pid);
        }
    }
    return sets;
}

std::optional<uint64_t> process_cpu_time(const fs::path& proc_root, uint32_t pid,
                                         uint64_t ticks_per_second) {
    const std::optional<std::string> text = read_file_text(process_dir(proc_root, pid) / "stat");
    const std::optional<StatFields> stat = text ? split_stat(*text) : std::nullopt;
    const std::optional<uint64_t> user = stat ? stat->field(stat_user_field) : std::nullopt;
    const std::optional<uint64_t> system = stat ? stat->field(stat_system_field) : std::nullopt;
    if (!user || !system || ticks_per_second == 0) {
        return std::nullopt;
    }
    const uint64_t ticks = *user > UINT64_MAX - *system ? UINT64_MAX : *user + *system;
    const unsigned __int128 ns =
        static_cast<unsigned __int128>(ticks) * 1'000'000'000u / ticks_per_second;
    return ns > UINT64_MAX ? UINT64_MAX : static_cast<uint64_t>(ns);
}

std::optional<uint32_t> logical_processor_count() {
    const long count = ::sysconf(_SC_NPROCESSORS_ONLN);
    return count > 0 ? std::optional<uint32_t>(static_cast<uint32_t>(count)) : std::nullopt;
}

std::vector<std::string> list_own_modules(const fs::path& proc_root) {
    std::vector<std::string> modules;
    const std::optional<std::string> text = read_file_text(proc_root / "self" / "maps");
    if (!text) {
        return modules;
    }
    std::unordered_set<std::string> seen;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        const size_t path = line.find(" /");
        if (path == std::string_view::npos) {
            continue;
        }
        std::string file(line.substr(path + 1));
        if (seen.insert(file).second) {
            modules.push_back(std::move(file));
        }
    }
    return modules;
}

EngineClass engine_class(std::string_view engine) {
    const std::string name = lowered(engine);
    for (const char* word : {"video", "codec", "encode", "decode", "jpeg", "vcn", "nvenc", "nvdec"}) {
        if (name.find(word) != std::string::npos) {
            return EngineClass::video;
        }
    }
    if (name.find("3d") != std::string::npos || name.starts_with("graphics") ||
        name.find("compute") != std::string::npos || name == "cuda") {
        return EngineClass::render;
    }
    if (name.find("copy") != std::string::npos) {
        return EngineClass::copy;
    }
    return EngineClass::other;
}

std::string format_engine_breakdown(const EngineMap& engines) {
    std::vector<std::pair<std::string_view, double>> sorted(engines.begin(), engines.end());
    std::ranges::stable_sort(sorted, [](const auto& a, const auto& b) {
        return std::isnan(b.second) ? !std::isnan(a.second) : a.second > b.second;
    });
    if (sorted.empty() || !(sorted.front().second >= 0.05)) {
        return "0.0%";
    }
    std::string text = one_decimal(sorted.front().second) + "% " + std::string(sorted.front().first);
    for (size_t i = 1; i < sorted.size(); ++i) {
        if (sorted[i].second >= 0.5) {
            text += ", " + std::string(sorted[i].first) + " " + one_decimal(sorted[i].second);
        }
    }
    return text;
}

double busiest_engine_percent(const EngineMap& engines) {
    double busiest = 0;
    for (const auto& [engine, percent] : engines) {
        if (percent > busiest) {
            busiest = percent;
        }
    }
    return busiest;
}

bool is_busy_percent(double percent) {
    return percent >= 0.5;
}

PidPercent pick_top_other(std::optional<PidPercent> current, PidPercent candidate) {
    if (!current) {
        return candidate;
    }
    const auto order = std::strong_order(candidate.percent, current->percent);
    if (order > 0 || (order == 0 && candidate.pid < current->pid)) {
        return candidate;
    }
    return *current;
}

std::optional<PidPercent> first_busy_process(const EngineTable& table) {
    for (const auto& [pid, engines] : table) {
        const double busiest = busiest_engine_percent(engines);
        if (is_busy_percent(busiest)) {
            return PidPercent{pid, busiest};
        }
    }
    return std::nullopt;
}

std::optional<BusyProcess> next_busy_process(const EngineTable& table,
                                             EngineTable::const_iterator& at,
                                             const std::set<uint32_t>& exclude_a,
                                             const std::set<uint32_t>& exclude_b) {
    while (at != table.end()) {
        const auto& [pid, engines] = *at;
        ++at;
        if (exclude_a.contains(pid) || exclude_b.contains(pid)) {
            continue;
        }
        const double busiest = busiest_engine_percent(engines);
        if (is_busy_percent(busiest)) {
            return BusyProcess{busiest, pid, engines};
        }
    }
    return std::nullopt;
}

std::optional<double> top_render_percent(const EngineMap& engines) {
    std::optional<double> best;
    for (const auto& [engine, percent] : engines) {
        if (engine_class(engine) != EngineClass::render) {
            continue;
        }
        if (!best || std::isnan(*best) || percent > *best) {
            best = percent;
        }
    }
    return best;
}

std::vector<std::string> label_process_lines(std::span<const BusyProcess> items,
                                             const NameTable& names,
                                             const ServiceTable& services) {
    std::vector<std::string> lines;
    lines.reserve(items.size());
    for (const BusyProcess& item : items) {
        const auto name = names.find(item.pid);
        std::string line = name != names.end() ? name->second : "pid " + std::to_string(item.pid);
        if (const auto units = services.find(item.pid);
            units != services.end() && !units->second.empty()) {
            line += " [";
            for (size_t i = 0; i < units->second.size(); ++i) {
                line += (i == 0 ? "" : ", ") + units->second[i];
            }
            line += "]";
        }
        line += " " + format_engine_breakdown(item.engines);
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace tandra::sysmon
