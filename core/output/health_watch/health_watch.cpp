#include "output/health_watch/health_watch.h"

#include <algorithm>

#include <fmt/format.h>

namespace tandra::output {
namespace {

using std::chrono::seconds;

// The skipped share since the last sample, when anything moved.
std::optional<float> skipped_share(const std::optional<std::pair<uint64_t, uint64_t>>& old,
                                   uint64_t frames, uint64_t skipped) {
    if (!old) return std::nullopt;
    const uint64_t d_frames = frames > old->first ? frames - old->first : 0;
    const uint64_t d_skipped = skipped > old->second ? skipped - old->second : 0;
    if (d_frames + d_skipped == 0) return std::nullopt;
    return static_cast<float>(d_skipped) / static_cast<float>(d_frames + d_skipped) * 100.0f;
}

// The machine's load since the last sample; 40 when it cannot be read or did not move.
float processor_load(HealthWatch& watch) {
    const std::optional<CpuTimes> now = watch.read_cpu ? watch.read_cpu() : std::nullopt;
    if (!now) return unknown_busy_percent;
    const std::optional<CpuTimes> old = std::exchange(watch.cpu_sample, now);
    if (!old || now->total < old->total || now->idle < old->idle || now->total == old->total)
        return unknown_busy_percent;
    const double load = (1.0 - static_cast<double>(now->idle - old->idle) /
                                   static_cast<double>(now->total - old->total)) * 100.0;
    return static_cast<float>(std::clamp(load, 0.0, 100.0));
}

std::string event_reason(const whip::LayerEvent& event, const whip::LayerTracker& ladder) {
    switch (event.reason) {
        case whip::ShedReason::skipped:
            return fmt::format("the encoder skipped {:.1f}% of frames", event.value);
        case whip::ShedReason::cpu: return fmt::format("CPU at {:.0f}%", event.value);
        case whip::ShedReason::loss: return fmt::format("{:.1f}% loss", event.value);
        case whip::ShedReason::restored:
            return fmt::format("the machine has been healthy for {} s",
                               uint64_t{ladder.restore_wait} * 10);
    }
    return {};
}

}  // namespace

HealthWatch new_health_watch(size_t rung_count, HealthClock::time_point now,
                             CpuTimesReader read_cpu) {
    HealthWatch watch;
    watch.read_cpu = std::move(read_cpu);
    if (watch.read_cpu) watch.cpu_sample = watch.read_cpu();
    watch.ladder = whip::new_layer_tracker(rung_count + 1, false);
    watch.ladder.hold = true;  // the one-second rule below owns skipped pictures
    watch.next_10s_check = now + seconds(10);
    watch.next_1s_check = now + seconds(1);
    return watch;
}

std::optional<HealthReport> health_step(HealthWatch& watch, HealthClock::time_point now,
                                        uint64_t frames, uint64_t skipped,
                                        std::span<const WatchedRung> rungs,
                                        float loss_percent) {
    if (now < watch.next_1s_check && now < watch.next_10s_check) return std::nullopt;
    HealthReport report;
    std::vector<whip::LayerEvent> events;

    if (now >= watch.next_1s_check) {
        watch.next_1s_check = now + seconds(1);
        const auto old = std::exchange(watch.last_1s_sample, std::pair{frames, skipped});
        const std::optional<float> skip = skipped_share(old, frames, skipped);
        report.second_checked = true;
        report.skipped_percent = skip;
        if (watch.cooldown_seconds > 0) {
            --watch.cooldown_seconds;
            watch.bad_seconds = 0;
        } else if (skip && *skip > (watch.low_threshold ? 2.0f : 5.0f)) {
            ++watch.bad_seconds;
            if (watch.bad_seconds >= 3) {
                if (auto event = whip::shed_one(watch.ladder, whip::ShedReason::skipped, *skip)) {
                    events.push_back(*event);
                    watch.bad_seconds = 0;
                    watch.cooldown_seconds = 2;
                }
            }
        } else {
            watch.bad_seconds = 0;
        }
    }

    if (now >= watch.next_10s_check) {
        watch.next_10s_check = now + seconds(10);
        const auto old = std::exchange(watch.last_10s_sample, std::pair{frames, skipped});
        const std::optional<float> skip10 = skipped_share(old, frames, skipped);
        const float load = processor_load(watch);
        std::vector<whip::LayerEvent> reviewed =
            whip::tick(watch.ladder, loss_percent, load, skip10.has_value(), skip10.value_or(0));
        if (std::any_of(reviewed.begin(), reviewed.end(), [](const auto& e) { return !e.restored; })) {
            watch.bad_seconds = 0;
            watch.cooldown_seconds = 2;
        }
        events.insert(events.end(), reviewed.begin(), reviewed.end());
    }

    for (const whip::LayerEvent& event : events) {
        if (event.layer < 1 || event.layer > rungs.size()) continue;
        const WatchedRung& rung = rungs[event.layer - 1];
        if (rung.active) *rung.active = event.restored;
        if (event.restored) {
            if (rung.keyframe_wanted) *rung.keyframe_wanted = true;
            ++report.restores;
        } else {
            ++report.sheds;
        }
        report.lines.push_back(fmt::format("rung {} ({}x{}) {}: {}; {}", event.layer, rung.width,
                                           rung.height, event.restored ? "restored" : "shed",
                                           event_reason(event, watch.ladder),
                                           whip::layer_summary(watch.ladder)));
    }
    report.rungs_encoding = watch.ladder.active;
    return report;
}

}  // namespace tandra::output
