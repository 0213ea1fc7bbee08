#include "render/sources/screen_capture/capture_health/capture_evaluation.h"

#include <compare>

namespace tandra {
namespace {

using namespace std::chrono_literals;

double seconds_between(CaptureInstant from, CaptureInstant to) {
    return std::chrono::duration<double>(to - from).count();
}

// A count that went back (a capture opened again) starts the window over.
bool count_went_back(const CaptureTrackPoint& newest, const CaptureSample& sample) {
    if (sample.pictures < newest.pictures) {
        return true;
    }
    return sample.desktop_updates && newest.desktop_updates &&
           *sample.desktop_updates < *newest.desktop_updates;
}

struct WindowRates {
    std::optional<double> pictures;
    std::optional<double> desktop;
};

WindowRates window_rates(const std::deque<CaptureTrackPoint>& history) {
    WindowRates rates;
    if (history.size() < 2) {
        return rates;
    }
    const CaptureTrackPoint& oldest = history.front();
    const CaptureTrackPoint& newest = history.back();
    if (newest.at - oldest.at < 1s) {
        return rates;
    }
    const double span = seconds_between(oldest.at, newest.at);
    const auto rise = [](uint64_t from, uint64_t to) {
        return to > from ? static_cast<double>(to - from) : 0.0;
    };
    rates.pictures = rise(oldest.pictures, newest.pictures) / span;
    if (oldest.desktop_updates && newest.desktop_updates) {
        rates.desktop = rise(*oldest.desktop_updates, *newest.desktop_updates) / span;
    }
    return rates;
}

StarvingCause starving_evidence(const TrackedCapture& capture, const WindowRates& rates,
                                double canvas, bool gpu_busy, CaptureInstant now) {
    if (!capture.on_program || !capture.fresh_fps || !(*capture.fresh_fps < canvas / 2)) {
        return StarvingCause::none;
    }
    if (rates.desktop && *rates.desktop >= canvas / 2 &&
        *rates.desktop >= 1.5 * *capture.fresh_fps) {
        return StarvingCause::screen_changed_more;
    }
    if (gpu_busy && capture.last_kept_up && now - *capture.last_kept_up <= 120s) {
        return StarvingCause::gpu_busy;
    }
    return StarvingCause::none;
}

void follow_capture(TrackedCapture& capture, const CaptureSample& sample, double canvas,
                    bool gpu_busy, CaptureInstant now) {
    capture.name = sample.name;
    capture.on_program = sample.on_program;
    if (!capture.history.empty() && count_went_back(capture.history.back(), sample)) {
        capture.history.clear();
    }
    capture.history.push_back({now, sample.pictures, sample.desktop_updates});
    while (capture.history.size() > 2 && now - capture.history[1].at >= 2s) {
        capture.history.pop_front();
    }
    const WindowRates rates = window_rates(capture.history);
    capture.fresh_fps = rates.pictures;
    if (capture.fresh_fps && *capture.fresh_fps >= canvas / 2) {
        capture.last_kept_up = now;
    }
    const StarvingCause evidence = starving_evidence(capture, rates, canvas, gpu_busy, now);
    if (evidence != StarvingCause::none) {
        if (!capture.candidate_since) {
            capture.candidate_since = now;
        }
        capture.ok_since.reset();
        capture.why = evidence;
    } else {
        capture.candidate_since.reset();
        if (!capture.ok_since) {
            capture.ok_since = now;
        }
    }
    if (!capture.starved) {
        if (!capture.candidate_since) {
            capture.why = StarvingCause::none;
        } else if (now - *capture.candidate_since >= 5s) {
            capture.starved = true;
        }
    } else if (!capture.on_program || (capture.ok_since && now - *capture.ok_since >= 3s)) {
        capture.starved = false;
        capture.why = StarvingCause::none;
    }
}

// The card's busiest outside program is named only when it takes a quarter or more.
void take_gpu_reading(CaptureNotice& notice, const GpuReading& gpu) {
    notice.gpu_percent = gpu.gpu_percent;
    if (gpu.app && gpu.app_percent >= 25) {
        notice.app = gpu.app;
        notice.app_percent = gpu.app_percent;
    } else {
        notice.app.reset();
        notice.app_percent = 0;
    }
}

void pick_notice(CaptureHealth& state, CaptureInstant now, double canvas, const GpuReading& gpu) {
    TrackedCapture* picked = nullptr;
    double picked_fps = 0;
    // The map walks ids in byte order, so the first of equal rates is the smallest id.
    for (auto& [id, capture] : state.tracked) {
        if (!capture.starved || (capture.last_notice && now - *capture.last_notice < 300s)) {
            continue;
        }
        const double fps = capture.fresh_fps.value_or(0);
        if (picked == nullptr || std::strong_order(fps, picked_fps) < 0) {
            picked = &capture;
            picked_fps = fps;
        }
    }
    if (picked == nullptr) {
        return;
    }
    picked->last_notice = now;
    state.notice_counter += 1;
    CaptureNotice notice;
    notice.seq = state.notice_counter;
    notice.id = picked->id;
    notice.name = picked->name;
    notice.fresh_fps = picked_fps;
    notice.canvas_fps = canvas;
    take_gpu_reading(notice, gpu);
    notice.why = picked->why == StarvingCause::screen_changed_more
                     ? StarvingCause::screen_changed_more
                     : StarvingCause::gpu_busy;
    state.notice = std::move(notice);
}

}  // namespace

void evaluate_captures(CaptureHealth& state, CaptureInstant now, double canvas_fps,
                       const GpuReading& gpu, std::span<const CaptureSample> samples) {
    const double canvas = canvas_fps >= 1 ? canvas_fps : 1;
    state.canvas_fps = canvas;
    state.evaluated_at = now;
    std::set<Uuid> present;
    for (const CaptureSample& sample : samples) {
        present.insert(sample.id);
    }
    std::erase_if(state.tracked, [&](const auto& entry) { return !present.contains(entry.first); });
    const bool gpu_busy = gpu.gpu_percent && *gpu.gpu_percent >= 90;
    for (const CaptureSample& sample : samples) {
        auto [entry, added] = state.tracked.try_emplace(sample.id);
        if (added) {
            entry->second.id = sample.id;
        }
        follow_capture(entry->second, sample, canvas, gpu_busy, now);
    }
    if (state.notice) {
        const auto shown = state.tracked.find(state.notice->id);
        if (shown != state.tracked.end() && shown->second.starved) {
            CaptureNotice& notice = *state.notice;
            notice.name = shown->second.name;
            notice.fresh_fps = shown->second.fresh_fps.value_or(0);
            notice.canvas_fps = canvas;
            take_gpu_reading(notice, gpu);
            if (shown->second.why != StarvingCause::none) {
                notice.why = shown->second.why;
            }
            return;
        }
        state.notice.reset();
    }
    pick_notice(state, now, canvas, gpu);
}

}  // namespace tandra
