#include "render/sources/screen_capture/capture_health/capture_health_update.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace tandra {
namespace {

using namespace std::chrono_literals;

constexpr auto starve_debug_delay = 8s;

std::string_view trimmed(std::string_view text) {
    const auto blank = [](char c) {
        return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
    };
    while (!text.empty() && blank(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && blank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

std::optional<double> decimal_of(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

std::vector<std::string_view> comma_pieces(std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        pieces.push_back(trimmed(text.substr(start, comma - start)));
        if (comma == std::string_view::npos) {
            return pieces;
        }
        start = comma + 1;
    }
}

uint64_t saturating_count(double value) {
    if (!(value > 0)) {
        return 0;
    }
    if (value >= 18446744073709551616.0) {
        return std::numeric_limits<uint64_t>::max();
    }
    return static_cast<uint64_t>(value);
}

// Whether the card's business can matter: a capture on the program already falls behind, or one
// starves.
bool gpu_can_matter(const CaptureHealth& state) {
    return std::ranges::any_of(state.tracked, [&](const auto& entry) {
        const TrackedCapture& c = entry.second;
        return (c.on_program && c.fresh_fps && *c.fresh_fps < state.canvas_fps / 2) || c.starved;
    });
}

void count_as_debugged(CaptureHealth& state, std::vector<CaptureSample>& samples,
                       const StarveDebug& debug, CaptureInstant now) {
    std::set<Uuid> open;
    for (const CaptureSample& sample : samples) {
        open.insert(sample.id);
    }
    std::erase_if(state.debug_counting,
                  [&](const auto& entry) { return !open.contains(entry.first); });
    for (CaptureSample& sample : samples) {
        StarveDebugCount& count =
            state.debug_counting.try_emplace(sample.id, StarveDebugCount{now, std::nullopt})
                .first->second;
        const CaptureInstant counting_from = count.first_seen + starve_debug_delay;
        if (now < counting_from) {
            continue;
        }
        if (!count.base) {
            count.base = sample.pictures;
        }
        const double counted =
            std::chrono::duration<double>(now - counting_from).count() * debug.rate;
        sample.pictures = saturating_count(static_cast<double>(*count.base) + counted);
        sample.desktop_updates.reset();
    }
}

std::string whole(double value) {
    return fmt::format("{:.0f}", value);
}

std::string starvation_line(const TrackedCapture& capture, const CaptureHealth& state,
                            const GpuReading& gpu) {
    const double seconds =
        capture.candidate_since && *capture.candidate_since <= state.evaluated_at
            ? std::chrono::duration<double>(state.evaluated_at - *capture.candidate_since).count()
            : 0.0;
    std::string gpu_part;
    if (gpu.gpu_percent) {
        gpu_part = "; the graphics card " + whole(*gpu.gpu_percent) + "% busy drawing";
        if (gpu.app && !gpu.app->empty()) {
            gpu_part += ", " + *gpu.app + " " + whole(gpu.app_percent) + "%";
        }
    }
    return fmt::format(
        "screen capture: \"{}\": starved of new pictures: {} a second on a {} fps canvas for {} s "
        "(the output repeats the last one){} [{}]\n",
        capture.name, whole(capture.fresh_fps.value_or(0)), whole(state.canvas_fps), whole(seconds),
        gpu_part, starving_cause_text(capture.why));
}

std::string recovery_line(const TrackedCapture& capture) {
    return fmt::format("screen capture: \"{}\": new pictures keep up again ({} a second)\n",
                       capture.name, whole(capture.fresh_fps.value_or(0)));
}

}  // namespace

std::optional<StarveDebug> parse_starve_debug(std::string_view text) {
    const std::vector<std::string_view> pieces = comma_pieces(text);
    const std::optional<double> rate = decimal_of(pieces[0]);
    if (!rate) {
        return std::nullopt;
    }
    StarveDebug debug;
    debug.rate = *rate < 0 ? 0 : *rate;
    if (pieces.size() > 1) {
        debug.gpu_percent = decimal_of(pieces[1]);
    }
    if (pieces.size() > 3 && !pieces[2].empty()) {
        if (const std::optional<double> share = decimal_of(pieces[3])) {
            debug.app = std::string(pieces[2]);
            debug.app_percent = *share;
        }
    }
    return debug;
}

std::string starve_debug_line(const StarveDebug& debug) {
    return fmt::format(
        "screen capture: {}: counting {} new pictures a second {} s after each "
        "capture opens\n",
        starve_debug_variable, debug.rate, starve_debug_delay.count());
}

std::string_view starving_cause_text(StarvingCause why) {
    switch (why) {
        case StarvingCause::gpu_busy:
            return "gpu_busy";
        case StarvingCause::screen_changed_more:
            return "screen_changed_more";
        case StarvingCause::none:
            break;
    }
    return "";
}

std::vector<const TrackedCapture*> captures_in_report_order(const CaptureHealth& state) {
    std::vector<const TrackedCapture*> order;
    order.reserve(state.tracked.size());
    for (const auto& [id, capture] : state.tracked) {
        order.push_back(&capture);
    }
    // The map is in id order already; a stable sort by name keeps it among equal names.
    std::ranges::stable_sort(order, {}, &TrackedCapture::name);
    return order;
}

bool capture_health_due(const CaptureHealth& state, CaptureInstant now) {
    return !state.last_update || now >= *state.last_update + 500ms;
}

void capture_health_update(CaptureHealth& state, CaptureHealthCall call) {
    const CaptureInstant now = call.now;
    if (!capture_health_due(state, now)) {
        return;
    }
    std::vector<CaptureSample> samples = std::move(call.captures);
    state.kinds.clear();
    for (const CaptureSample& sample : samples) {
        state.kinds[sample.id] = sample.kind;
    }
    GpuReading gpu;
    if (call.read_gpu && gpu_can_matter(state)) {
        gpu = call.read_gpu();
    }
    if (call.debug != nullptr) {
        count_as_debugged(state, samples, *call.debug, now);
        gpu = GpuReading{call.debug->gpu_percent, call.debug->app, call.debug->app_percent};
    }
    evaluate_captures(state, now, call.canvas_fps, gpu, samples);
    state.last_update = now;
    for (const TrackedCapture* capture : captures_in_report_order(state)) {
        if (capture->starved && !state.logged.contains(capture->id)) {
            state.logged.insert(capture->id);
            if (call.log) {
                call.log(starvation_line(*capture, state, gpu));
            }
        } else if (!capture->starved && state.logged.erase(capture->id) > 0 && call.log) {
            call.log(recovery_line(*capture));
        }
    }
    std::erase_if(state.logged, [&](const Uuid& id) { return !state.tracked.contains(id); });
}

}  // namespace tandra
