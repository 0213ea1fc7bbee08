#include "sysmon/usage_sample.h"

#include "base/file_text.h"
#include "sysmon/card_use_summary.h"
#include "sysmon/process_tables.h"

#include <unistd.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <thread>

namespace tandra::sysmon {

namespace {

// The card's maker as its kernel driver tells it; none for a driver not known here.
std::optional<std::string> vendor_of_driver(const std::string& driver) {
    static const std::map<std::string, std::string, std::less<>> vendors = {
        {"amdgpu", "amd"},     {"radeon", "amd"},    {"i915", "intel"},        {"xe", "intel"},
        {"nouveau", "nvidia"}, {"nvidia", "nvidia"}, {"nvidia-drm", "nvidia"},
    };
    const auto found = vendors.find(driver);
    return found != vendors.end() ? std::optional(found->second) : std::nullopt;
}

CardUsage card_usage_of(const gpu_usage::CardEngineUsage& all,
                        const gpu_usage::CardEngineUsage* own) {
    std::vector<EngineLoad> engines;
    for (const auto& [engine, percent] : all.engines) {
        double ours = 0;
        if (own) {
            const auto found = own->engines.find(engine);
            ours = found != own->engines.end() ? found->second : 0;
        }
        // A DRM driver counts an engine's instances as its capacity, never by number.
        engines.push_back(EngineLoad{engine, std::nullopt, ours, percent});
    }
    CardUsage usage = summarize_card_use(all.key, engines, std::nullopt, "drm-fdinfo");
    usage.vendor = vendor_of_driver(all.driver);
    return usage;
}

// By card, the busiest process outside the studio's tree, by its busiest engine.
std::map<std::string, OtherProcessUsage> busiest_others(const UsageReading& before,
                                                        const UsageReading& after,
                                                        uint64_t elapsed_ns) {
    std::map<std::string, PidPercent> best;
    const gpu_usage::DrmReading none;
    for (const auto& [pid, clients] : after.process_clients) {
        if (after.tree_pids.contains(pid)) {
            continue;
        }
        const auto earlier = before.process_clients.find(pid);
        for (const gpu_usage::CardEngineUsage& card : gpu_usage::usage_between(
                 earlier != before.process_clients.end() ? earlier->second : none, clients,
                 elapsed_ns)) {
            const EngineMap engines(card.engines.begin(), card.engines.end());
            const double busiest = busiest_engine_percent(engines);
            if (!is_busy_percent(busiest)) {
                continue;
            }
            const auto found = best.find(card.key);
            best.insert_or_assign(
                card.key,
                pick_top_other(found != best.end() ? std::optional(found->second) : std::nullopt,
                               PidPercent{pid, busiest}));
        }
    }
    std::map<std::string, OtherProcessUsage> out;
    for (const auto& [key, top] : best) {
        const auto name = after.process_names.find(top.pid);
        out.emplace(key, OtherProcessUsage{top.pid,
                                           name != after.process_names.end() ? name->second : "",
                                           top.percent});
    }
    return out;
}

}  // namespace

MachineFacts this_machine() {
    MachineFacts facts;
    const long cores = ::sysconf(_SC_NPROCESSORS_ONLN);
    const long ticks = ::sysconf(_SC_CLK_TCK);
    const long page = ::sysconf(_SC_PAGESIZE);
    facts.cores = cores > 0 ? static_cast<uint32_t>(cores)
                            : std::max(1u, std::thread::hardware_concurrency());
    facts.ticks_per_second = ticks > 0 ? static_cast<uint64_t>(ticks) : 100;
    facts.page_bytes = page > 0 ? static_cast<uint64_t>(page) : 4096;
    return facts;
}

UsageReading read_usage(const std::filesystem::path& proc_root, uint32_t studio_pid,
                        int64_t at_ns) {
    UsageReading reading;
    reading.at_ns = at_ns;
    const std::vector<ProcessStat> stats = read_process_stats(proc_root);
    const std::set<uint32_t> tree = process_tree(stats, studio_pid);
    reading.tree = tree_figures(stats, tree);
    reading.tree_pids = tree;
    reading.clients = gpu_usage::read_drm_clients(proc_root, tree, &reading.own_clients,
                                                  &reading.process_clients);
    for (const auto& [pid, clients] : reading.process_clients) {
        const std::optional<std::string> stat =
            read_file_text(proc_root / std::to_string(pid) / "stat");
        const std::optional<ProcessStart> start = stat ? parse_process_start(*stat) : std::nullopt;
        if (start && !start->name.empty()) {
            reading.process_names.emplace(pid, start->name);
        }
    }
    return reading;
}

UsageSample usage_sample_between(const UsageReading& before, const UsageReading& after,
                                 const MachineFacts& machine) {
    UsageSample sample;
    sample.taken_ns = after.at_ns;
    sample.cpu_cores = machine.cores;
    sample.processes = after.tree.processes;
    sample.memory_bytes = after.tree.resident_pages * machine.page_bytes;
    const uint64_t elapsed_ns =
        after.at_ns > before.at_ns ? static_cast<uint64_t>(after.at_ns - before.at_ns) : 0;
    // A process of the tree that ended takes its time with it: the sum may shrink.
    const uint64_t ticks = after.tree.cpu_ticks > before.tree.cpu_ticks
                               ? after.tree.cpu_ticks - before.tree.cpu_ticks
                               : 0;
    if (elapsed_ns > 0 && machine.ticks_per_second > 0 && machine.cores > 0) {
        const double busy_s =
            static_cast<double>(ticks) / static_cast<double>(machine.ticks_per_second);
        const double available_s = static_cast<double>(elapsed_ns) / 1e9 * machine.cores;
        sample.cpu_percent = std::clamp(busy_s / available_s * 100.0, 0.0, 100.0);
    }
    const std::vector<gpu_usage::CardEngineUsage> all =
        gpu_usage::usage_between(before.clients, after.clients, elapsed_ns);
    const std::vector<gpu_usage::CardEngineUsage> own =
        gpu_usage::usage_between(before.own_clients, after.own_clients, elapsed_ns);
    const std::map<std::string, OtherProcessUsage> others =
        busiest_others(before, after, elapsed_ns);
    for (const gpu_usage::CardEngineUsage& card : all) {
        const auto mine = std::ranges::find(own, card.key, &gpu_usage::CardEngineUsage::key);
        CardUsage usage = card_usage_of(card, mine != own.end() ? &*mine : nullptr);
        if (const auto other = others.find(card.key); other != others.end()) {
            usage.top_other = other->second;
        }
        sample.cards.push_back(std::move(usage));
    }
    sample.gpu_supported = !after.clients.empty();
    return sample;
}

}  // namespace tandra::sysmon
