#include "clock/preview_thinning.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

namespace tandra::clock {

namespace {

constexpr GridDuration one_second = duration_from_ns(1'000'000'000);
constexpr GridDuration keep_up_time = duration_from_ns(10'000'000'000);
constexpr double missed_limit = 0.1;

std::string perf(std::string_view text) {
    return fmt::format("[perf] {}\n", text);
}

}  // namespace

std::vector<std::string> sample_clock_stats(StatsSampling& sampling, const ClockStats& stats,
                                            GridInstant now, const SampleScene& scene) {
    std::vector<std::string> lines;
    const GridDuration since = saturating_between(sampling.last_at, now);
    if (since < one_second) {
        return lines;
    }
    const uint64_t previous_timed = stats.timed < sampling.timed ? 0 : sampling.timed;
    const uint64_t new_frames = stats.timed - previous_timed;
    if (new_frames == 0) {
        sampling.average_gpu_ms.reset();
    } else {
        const double gpu = stats.gpu_ms < sampling.gpu_ms ? stats.gpu_ms
                                                          : stats.gpu_ms - sampling.gpu_ms;
        sampling.average_gpu_ms = std::max(gpu, 0.0) / static_cast<double>(new_frames);
    }
    uint64_t previous_frames = sampling.output_frames;
    uint64_t previous_lagged = sampling.output_lagged;
    if (stats.output_frames < previous_frames || stats.output_lagged < previous_lagged) {
        previous_frames = 0;
        previous_lagged = 0;
    }
    const uint64_t frames = stats.output_frames - previous_frames;
    const uint64_t lagged = stats.output_lagged - previous_lagged;
    const double total = static_cast<double>(frames) + static_cast<double>(lagged);
    sampling.missed_share = total > 0 ? static_cast<double>(lagged) / total : 0;

    if (!(scene.outputs_active && scene.studio_in_background)) {
        if (sampling.reduced) {
            lines.push_back(perf(scene.studio_in_background
                                     ? "the outputs stopped: previews at full rate again"
                                     : "Studio is in front: previews at full rate again"));
        }
        sampling.reduced = false;
        sampling.kept_up = {};
    } else if (sampling.missed_share > missed_limit) {
        if (!sampling.reduced) {
            lines.push_back(perf(fmt::format(
                "Studio isn't in front and the outputs missed {:.0f}% of their frames: previews "
                "at {} fps until they keep up, so the stream gets the graphics card's time",
                sampling.missed_share * 100, reduced_preview_fps)));
            sampling.reduced = true;
        }
        sampling.kept_up = {};
    } else if (sampling.reduced) {
        const Result<GridInstant> sum =
            add_duration(GridInstant{sampling.kept_up.seconds, sampling.kept_up.nanos}, since);
        sampling.kept_up = sum ? GridDuration{sum->seconds, sum->nanos} : keep_up_time;
        if (sampling.kept_up >= keep_up_time) {
            lines.push_back(perf(fmt::format("the outputs kept up for {} s: previews at full rate "
                                             "again",
                                             10)));
            sampling.reduced = false;
            sampling.kept_up = {};
        }
    }
    sampling.last_at = now;
    sampling.timed = stats.timed;
    sampling.gpu_ms = stats.gpu_ms;
    sampling.output_frames = stats.output_frames;
    sampling.output_lagged = stats.output_lagged;
    return lines;
}

}  // namespace tandra::clock
