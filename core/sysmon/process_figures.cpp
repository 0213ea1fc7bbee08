#include "sysmon/process_figures.h"

#include "base/file_text.h"

#include <charconv>
#include <map>
#include <string>
#include <system_error>

namespace tandra::sysmon {

namespace fs = std::filesystem;

namespace {

// Field numbers of stat(5), counted from 1; the first after the name's ")" is the third.
constexpr size_t parent_field = 4;
constexpr size_t user_time_field = 14;
constexpr size_t system_time_field = 15;
constexpr size_t resident_field = 24;

std::optional<uint64_t> stat_number(std::string_view text) {
    uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

bool all_digits(const std::string& name) {
    if (name.empty()) {
        return false;
    }
    for (char c : name) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<ProcessStat> parse_process_stat(std::string_view text) {
    const size_t open = text.find('(');
    const size_t close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open) {
        return std::nullopt;
    }
    const std::optional<uint64_t> pid = stat_number(text.substr(0, text.find(' ')));
    // Fields from the third on, split at spaces.
    std::vector<std::string_view> fields;
    std::string_view rest = text.substr(close + 1);
    while (!rest.empty()) {
        const size_t start = rest.find_first_not_of(" \n");
        if (start == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(start);
        const size_t end = rest.find_first_of(" \n");
        fields.push_back(rest.substr(0, end));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    }
    auto field = [&](size_t number) -> std::optional<uint64_t> {
        return number - 3 < fields.size() ? stat_number(fields[number - 3]) : std::nullopt;
    };
    const std::optional<uint64_t> parent = field(parent_field);
    const std::optional<uint64_t> user = field(user_time_field);
    const std::optional<uint64_t> system = field(system_time_field);
    const std::optional<uint64_t> resident = field(resident_field);
    if (!pid || *pid > UINT32_MAX || !parent || *parent > UINT32_MAX || !user || !system ||
        !resident) {
        return std::nullopt;
    }
    const uint64_t ticks = *user > UINT64_MAX - *system ? UINT64_MAX : *user + *system;
    return ProcessStat{static_cast<uint32_t>(*pid), static_cast<uint32_t>(*parent), ticks,
                       *resident};
}

std::vector<ProcessStat> read_process_stats(const fs::path& proc_root) {
    std::vector<ProcessStat> out;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(proc_root, error)) {
        if (!all_digits(entry.path().filename().string())) {
            continue;
        }
        // A process that ends between the listing and the read leaves no text.
        const std::optional<std::string> text = read_file_text(entry.path() / "stat");
        if (!text) {
            continue;
        }
        if (std::optional<ProcessStat> stat = parse_process_stat(*text)) {
            out.push_back(*stat);
        }
    }
    return out;
}

std::set<uint32_t> process_tree(const std::vector<ProcessStat>& stats, uint32_t root) {
    std::multimap<uint32_t, uint32_t> children;
    bool root_seen = false;
    for (const ProcessStat& stat : stats) {
        root_seen = root_seen || stat.pid == root;
        if (stat.pid != stat.parent) {
            children.emplace(stat.parent, stat.pid);
        }
    }
    std::set<uint32_t> tree;
    if (!root_seen) {
        return tree;
    }
    std::vector<uint32_t> open{root};
    while (!open.empty()) {
        const uint32_t pid = open.back();
        open.pop_back();
        // A pid met twice (a loop in a made-up tree) is walked once.
        if (!tree.insert(pid).second) {
            continue;
        }
        const auto [first, last] = children.equal_range(pid);
        for (auto it = first; it != last; ++it) {
            open.push_back(it->second);
        }
    }
    return tree;
}

TreeFigures tree_figures(const std::vector<ProcessStat>& stats, const std::set<uint32_t>& tree) {
    TreeFigures figures;
    for (const ProcessStat& stat : stats) {
        if (!tree.contains(stat.pid)) {
            continue;
        }
        ++figures.processes;
        figures.cpu_ticks += stat.cpu_ticks;
        figures.resident_pages += stat.resident_pages;
    }
    return figures;
}

}  // namespace tandra::sysmon
