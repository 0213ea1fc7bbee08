#include "output/cpu_busy.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>

namespace tandra::output {
namespace {

std::mutex& cpu_sampler_lock() {
    static std::mutex lock;
    return lock;
}

}  // namespace

std::optional<CpuTimes> read_system_cpu_times() {
    std::ifstream file("/proc/stat");
    if (!file) {
        return std::nullopt;
    }
    std::string line;
    if (!std::getline(file, line)) {
        return std::nullopt;
    }
    return cpu_times_from_proc_stat(line);
}

std::optional<CpuTimes> cpu_times_from_proc_stat(std::string_view text) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!line.starts_with("cpu ")) {
        return std::nullopt;
    }
    line.remove_prefix(4);
    // user nice system idle iowait irq softirq steal; guest times are already in user and nice.
    std::array<uint64_t, 8> fields{};
    size_t read = 0;
    while (read < fields.size()) {
        while (!line.empty() && line.front() == ' ') {
            line.remove_prefix(1);
        }
        if (line.empty()) {
            break;
        }
        auto [next, error] = std::from_chars(line.data(), line.data() + line.size(), fields[read]);
        if (error != std::errc{}) {
            return std::nullopt;
        }
        line.remove_prefix(static_cast<size_t>(next - line.data()));
        ++read;
    }
    if (read < 4) {
        return std::nullopt;
    }
    CpuTimes times;
    for (uint64_t field : fields) {
        times.total += field;
    }
    times.idle = fields[3] + fields[4];
    return times;
}

CpuSampler system_cpu_sampler() {
    return {read_system_cpu_times,
            [](std::chrono::milliseconds gap) { std::this_thread::sleep_for(gap); }};
}

float cpu_busy_percent(const CpuSampler& sampler) {
    std::optional<CpuTimes> first;
    std::optional<CpuTimes> second;
    {
        std::lock_guard lock(cpu_sampler_lock());
        first = sampler.read();
        if (first) {
            sampler.wait(cpu_sample_gap);
            second = sampler.read();
        }
    }
    if (!first || !second || second->total <= first->total || second->idle < first->idle) {
        return unknown_busy_percent;
    }
    const double idle = static_cast<double>(second->idle - first->idle);
    const double total = static_cast<double>(second->total - first->total);
    return static_cast<float>(std::clamp((1.0 - idle / total) * 100.0, 0.0, 100.0));
}

}  // namespace tandra::output
