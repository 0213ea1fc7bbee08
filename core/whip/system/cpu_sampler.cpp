#include "whip/system/cpu_sampler.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace tandra::whip {
namespace {

std::optional<float> load_between(const CpuReading& old, uint64_t idle, uint64_t total) {
    if (!old.valid || total < old.total || idle < old.idle || total == old.total) {
        return std::nullopt;
    }
    const double busy =
        1.0 - static_cast<double>(idle - old.idle) / static_cast<double>(total - old.total);
    const double percent = busy * 100.0;
    if (percent < 0.0)
        return 0.0F;
    if (percent > 100.0)
        return 100.0F;
    return static_cast<float>(percent);
}

}  // namespace

std::optional<SystemTimes> read_system_times() {
    std::ifstream stat("/proc/stat");
    std::string line;
    if (!stat || !std::getline(stat, line) || line.rfind("cpu ", 0) != 0) {
        return std::nullopt;
    }
    std::istringstream fields(line.substr(4));
    // user nice system idle iowait irq softirq steal (guest time is inside user already)
    uint64_t v[8] = {};
    for (uint64_t& f : v) {
        if (!(fields >> f))
            return std::nullopt;
    }
    const long ticks = sysconf(_SC_CLK_TCK);
    if (ticks <= 0)
        return std::nullopt;
    const auto units = [ticks](uint64_t t) {
        return static_cast<uint64_t>(static_cast<unsigned __int128>(t) * 10'000'000 /
                                     static_cast<uint64_t>(ticks));
    };
    SystemTimes times;
    times.idle = units(v[3] + v[4]);
    times.user = units(v[0] + v[1]);
    times.kernel = units(v[2] + v[5] + v[6] + v[7]) + times.idle;
    return times;
}

float sample_cpu_usage(CpuSampler& sampler) {
    auto reading = sampler.reading.strict();
    if (const auto first = sampler.read()) {
        *reading = CpuReading{true, first->idle, first->kernel + first->user};
    }
    if (sampler.sleep) {
        sampler.sleep(cpu_sample_window);
    } else {
        std::this_thread::sleep_for(cpu_sample_window);
    }
    const auto second = sampler.read();
    if (!second) {
        return cpu_usage_unknown;
    }
    const uint64_t total = second->kernel + second->user;
    const auto load = load_between(*reading, second->idle, total);
    if (!load) {
        return cpu_usage_unknown;
    }
    *reading = CpuReading{true, second->idle, total};
    return *load;
}

float sample_cpu_usage() {
    static CpuSampler sampler;
    return sample_cpu_usage(sampler);
}

std::optional<float> cpu_usage_since(CpuReading& record, const SystemTimesReader& read) {
    const auto now = read();
    if (!now) {
        return std::nullopt;
    }
    const uint64_t total = now->kernel + now->user;
    const auto load = load_between(record, now->idle, total);
    record = CpuReading{true, now->idle, total};
    return load;
}

}  // namespace tandra::whip
