#include "audio/application/processes/proc_process_list.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <vector>

#include "audio/application/application_match.h"
#include "base/ascii.h"
#include "base/file_text.h"
#include "base/unicode.h"

namespace tandra::audio {

namespace {

template <typename T>
std::optional<T> read_unsigned(std::string_view text) {
    if (text.starts_with('+')) {
        text.remove_prefix(1);
    }
    if (text.empty() || !is_ascii_digit(text.front())) {
        return std::nullopt;
    }
    T value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// The white-space separated fields after the command name, which may itself hold spaces and
// parentheses: the state first.
std::optional<std::vector<std::string_view>> stat_fields(std::string_view stat) {
    const size_t close = stat.rfind(')');
    if (close == std::string_view::npos) {
        return std::nullopt;
    }
    std::vector<std::string_view> fields;
    std::string_view rest = stat.substr(close + 1);
    size_t pos = 0;
    while (pos < rest.size()) {
        while (pos < rest.size() && std::isspace(static_cast<unsigned char>(rest[pos]))) {
            ++pos;
        }
        size_t end = pos;
        while (end < rest.size() && !std::isspace(static_cast<unsigned char>(rest[end]))) {
            ++end;
        }
        if (end > pos) {
            fields.push_back(rest.substr(pos, end - pos));
        }
        pos = end;
    }
    return fields;
}

// Field 22 of the stat line, the start time in clock ticks after boot.
constexpr size_t start_time_field = 22 - 3;

bool all_digits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return is_ascii_digit(c); });
}

}  // namespace

std::optional<uint32_t> parse_stat_parent_pid(std::string_view stat) {
    std::optional<std::vector<std::string_view>> fields = stat_fields(stat);
    if (!fields || fields->size() < 2) {
        return std::nullopt;
    }
    return read_unsigned<uint32_t>((*fields)[1]);
}

std::optional<uint32_t> proc_parent_pid(uint32_t pid) {
    static const bool has_proc = std::filesystem::exists("/proc/self/stat");
    if (!has_proc) {
        return std::nullopt;
    }
    std::optional<std::string> stat = read_file_text("/proc/" + std::to_string(pid) + "/stat");
    return stat ? parse_stat_parent_pid(*stat) : std::nullopt;
}

std::expected<std::vector<ProcessEntry>, Error> ProcProcessList::list_processes(bool) {
    std::error_code error;
    std::filesystem::directory_iterator dir(root_, error);
    if (error) {
        return fail("couldn't read the process list: " + error.message());
    }
    const long clock_ticks = sysconf(_SC_CLK_TCK);
    const uint64_t ticks_per_clock = clock_ticks > 0 ? 10'000'000 / uint64_t(clock_ticks) : 100'000;
    std::vector<ProcessEntry> entries;
    for (const std::filesystem::directory_entry& item : dir) {
        const std::string pid_text = item.path().filename().string();
        std::optional<uint32_t> pid =
            all_digits(pid_text) ? read_unsigned<uint32_t>(pid_text) : std::nullopt;
        if (!pid) {
            continue;
        }
        // A process that ended while the list was read is left out.
        std::optional<std::string> stat = read_file_text(item.path() / "stat");
        if (!stat) {
            continue;
        }
        ProcessEntry entry;
        entry.pid = *pid;
        entry.parent_pid = parse_stat_parent_pid(*stat).value_or(0);
        if (std::optional<std::vector<std::string_view>> fields = stat_fields(*stat);
            fields && fields->size() > start_time_field) {
            if (std::optional<uint64_t> start =
                    read_unsigned<uint64_t>((*fields)[start_time_field])) {
                entry.created = *start * ticks_per_clock;
                entry.key = process_identity_key(*start, *pid);
            }
        }
        if (std::optional<std::string> comm = read_file_text(item.path() / "comm")) {
            while (!comm->empty() && (comm->back() == '\n' || comm->back() == '\r')) {
                comm->pop_back();
            }
            entry.name = std::move(*comm);
        }
        std::filesystem::path exe = std::filesystem::read_symlink(item.path() / "exe", error);
        if (!error) {
            entry.path = exe.string();
        }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::expected<std::vector<std::string>, Error> ProcProcessList::list_process_names() {
    std::error_code error;
    std::filesystem::directory_iterator dir(root_, error);
    if (error) {
        return fail("couldn't read the process list: " + error.message());
    }
    std::vector<std::string> names;
    for (const std::filesystem::directory_entry& item : dir) {
        if (!all_digits(item.path().filename().string())) {
            continue;
        }
        // A process whose link can't be read is one a full listing could not match either.
        std::filesystem::path exe = std::filesystem::read_symlink(item.path() / "exe", error);
        if (!error) {
            names.push_back(to_lower(path_file_name(exe.string())));
        }
    }
    return names;
}

}  // namespace tandra::audio
