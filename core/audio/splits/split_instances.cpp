#include "audio/splits/split_instances.h"

#include <fmt/format.h>
#include <algorithm>
#include <limits>
#include <set>

#include "model/audio/split_row.h"

namespace tandra {

std::string_view split_mode_text(uint8_t mode) {
    switch (mode) {
        case split_mode_live:
            return "Live";
        case split_mode_vod_copy:
            return "VodCopy";
        default:
            return "Bypass";
    }
}

uint8_t split_mode_of(const std::optional<SplitInstanceInfo>& info) {
    if (!info || (info->flags & 2U) != 0) {
        return split_mode_bypass;
    }
    return (info->flags & 1U) != 0 ? split_mode_vod_copy : split_mode_live;
}

uint64_t split_latency_frames(int64_t latency_ns) {
    if (latency_ns <= 0) {
        return 0;
    }
    // Widened so that no latency a host reports can wrap; the engine holds large ones itself.
    const unsigned __int128 frames =
        static_cast<unsigned __int128>(latency_ns) * 48000U / 1'000'000'000U;
    return static_cast<uint64_t>(frames);
}

std::optional<std::vector<audio::SplitEntry>> sync_split_instances(
    SplitRegistry& registry, SplitPluginHost& host, const std::vector<SplitPort>& ports,
    const SplitLineSink& write_line) {
    std::set<Uuid> wanted;
    for (const SplitPort& port : ports) {
        wanted.insert(port.filter);
    }
    for (auto it = registry.instances.begin(); it != registry.instances.end();) {
        if (wanted.contains(it->first)) {
            ++it;
            continue;
        }
        host.remove_instance(uuid_text(it->first));
        // A later instance under the same handle starts with a new exchange.
        registry.rings.erase(it->second);
        it = registry.instances.erase(it);
    }

    std::vector<SplitSummary> summaries;
    std::vector<audio::SplitEntry> entries;
    std::vector<bool> fresh;
    for (const SplitPort& port : ports) {
        const uint64_t handle =
            host.make_instance(uuid_text(port.filter), port.plugin, port.kind, port.settings);
        registry.instances[port.filter] = handle;
        const std::optional<SplitInstanceRings> rings = host.instance_rings(handle);
        if (!rings) {
            continue;  // not ready: left out of this pass
        }
        const std::optional<SplitInstanceInfo> info = host.instance_info(handle);
        SplitSummary summary{uuid_text(port.source), handle, rings->outputs,
                             info ? split_latency_frames(info->latency_ns) : 0,
                             split_mode_of(info)};
        const auto seen = registry.rings.find(handle);
        const bool new_ring = seen == registry.rings.end() || seen->second != rings->ring;
        registry.rings[handle] = rings->ring;

        audio::SplitEntry entry;
        entry.source = summary.source;
        entry.kind = handle;
        entry.stems = summary.outputs;
        entry.latency_frames = summary.latency_frames;
        entry.mode = summary.mode;
        if (new_ring) {
            entry.splitter = host.open_exchange(handle);
        }
        summaries.push_back(std::move(summary));
        entries.push_back(std::move(entry));
        fresh.push_back(new_ring);
    }

    if (summaries == registry.summaries && std::ranges::find(fresh, true) == fresh.end()) {
        return std::nullopt;
    }
    for (size_t i = 0; i < summaries.size(); ++i) {
        const SplitSummary& s = summaries[i];
        write_line(fmt::format("audio: splitting filter on {}: {}, {} outputs, {:.2f} s{}",
                               s.source, split_mode_text(s.mode), s.outputs,
                               static_cast<double>(s.latency_frames) / 48000.0,
                               fresh[i] ? " (new port)" : ""));
    }
    registry.summaries = std::move(summaries);
    return entries;
}

namespace {

constexpr std::string_view not_in_mixer = "not in the mixer";

// The sources that play an output of the split, each as its name or "name = output n".
std::string outputs_text(const ModelState& state, const SplitPort& port) {
    std::string text;
    for (const auto& [id, source] : state.sources) {
        const std::optional<SplitRowSettings> row = split_row_settings(*source);
        if (!row || row->owner != port.source || row->filter != port.filter) {
            continue;
        }
        if (!text.empty()) {
            text += ", ";
        }
        text += source->name.text();
        if (!row->output.empty()) {
            text += " = output ";
            text += row->output;
        }
    }
    return text;
}

std::string_view before_status(std::string_view summary) {
    return summary.substr(0, std::min(summary.find("; "), summary.size()));
}

}  // namespace

void log_split_status(SplitRegistry& registry, const ModelState& state,
                      const std::vector<audio::SourceLevels>& levels,
                      const std::vector<audio::SplitStat>& stats, const SplitLineSink& write_line) {
    log_split_status(registry, state, list_split_ports(state), levels, stats, write_line);
}

void log_split_status(SplitRegistry& registry, const ModelState& state,
                      const std::vector<SplitPort>& ports,
                      const std::vector<audio::SourceLevels>& levels,
                      const std::vector<audio::SplitStat>& stats, const SplitLineSink& write_line) {
    for (const SplitPort& port : ports) {
        const std::string id = uuid_text(port.source);
        const auto level = std::ranges::find(levels, id, &audio::SourceLevels::source);
        const uint64_t late = level != levels.end() ? level->split_misses : 0;
        const auto stat = std::ranges::find(stats, id, &audio::SplitStat::source);
        const std::string status =
            stat != stats.end()
                ? fmt::format("{}, {} blocks sent", split_mode_text(stat->mode), stat->periods_fed)
                : std::string(not_in_mixer);
        const std::string summary = outputs_text(state, port) + "; " + status;

        const auto stored = registry.reported.find(id);
        const std::string_view last = stored != registry.reported.end()
                                          ? std::string_view(stored->second.summary)
                                          : std::string_view();
        const uint64_t base = stored != registry.reported.end() ? stored->second.late_base : 0;
        const uint64_t threshold =
            base > std::numeric_limits<uint64_t>::max() - 100 ? base : base + 100;
        const bool was_missing = last.find(not_in_mixer) != std::string_view::npos;
        const bool is_missing = status == not_in_mixer;
        if (before_status(summary) == before_status(last) && late < threshold &&
            was_missing == is_missing) {
            continue;
        }
        const auto* source = state.sources.find(port.source);
        const std::string_view name =
            source != nullptr ? (*source)->name.text() : std::string_view();
        write_line(
            fmt::format("audio: {}'s splitting filter: {}; {} blocks not back in time so far", name,
                        summary, late));
        registry.reported.insert_or_assign(id, SplitReported{summary, late / 100 * 100});
    }
}

}  // namespace tandra
