#include "model/neon/neon_timing.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "base/unicode.h"
#include "model/neon/neon_flashes.h"

namespace tandra {

namespace {

template <typename T>
std::vector<T> read_list(const PropertyBag& props, std::string_view key) {
    const PropertyOpaque* stored = property_if<ValueKind::opaque>(props, key);
    if (stored == nullptr) {
        return {};
    }
    auto list = json::read_value<std::vector<T>>(stored->value);
    return list ? std::move(*list) : std::vector<T>{};
}

template <typename T>
Value list_value(std::span<const T> list) {
    // Writing fails only past the nesting limit, which these flat records never reach.
    auto doc = json::to_document(std::vector<T>(list.begin(), list.end()));
    return Value(PropertyOpaque{doc ? std::move(*doc) : json::Value(json::Array{})});
}

// No run has started, or the last one to start is an ignite that has finished: the sign is lit
// and may be flashing, so a new run or burst waits for the flash to clear.
bool lit_and_flashing_at(std::span<const Run> runs, int64_t now) {
    const Run* latest = latest_run_at(runs, now);
    return latest == nullptr || (latest->op == NeonOp::ignite && now >= run_end(*latest));
}

int64_t after_gap(int64_t end) {
    return saturating_add(end, neon_spacing_ms);
}

}  // namespace

std::vector<Run> read_neon_runs(const PropertyBag& props) {
    return read_list<Run>(props, "neon_runs");
}

std::vector<Burst> read_neon_bursts(const PropertyBag& props) {
    return read_list<Burst>(props, "neon_bursts");
}

Value runs_to_value(std::span<const Run> runs) {
    return list_value(runs);
}

Value bursts_to_value(std::span<const Burst> bursts) {
    return list_value(bursts);
}

const Run* latest_run_at(std::span<const Run> runs, int64_t now) {
    const Run* latest = nullptr;
    for (const Run& run : runs) {
        if (run.at_ms <= now && (latest == nullptr || run.at_ms >= latest->at_ms)) {
            latest = &run;
        }
    }
    return latest;
}

const Run* next_run_after(std::span<const Run> runs, int64_t now) {
    const Run* next = nullptr;
    for (const Run& run : runs) {
        if (run.at_ms > now && (next == nullptr || run.at_ms < next->at_ms)) {
            next = &run;
        }
    }
    return next;
}

int64_t run_end(const Run& run) {
    return saturating_add(run.at_ms, run.ms);
}

int64_t burst_end(const Burst& burst) {
    return saturating_add(burst.at_ms, burst.ms);
}

bool flash_clear_of_bursts(int64_t start, int64_t end, std::span<const Burst> bursts) {
    return std::none_of(bursts.begin(), bursts.end(), [&](const Burst& b) {
        return start < saturating_add(burst_end(b), neon_spacing_ms) &&
               saturating_sub(b.at_ms, neon_spacing_ms) < end;
    });
}

std::optional<std::vector<Run>> add_neon_run(std::span<const Run> runs,
                                             std::span<const Burst> bursts, NeonOp op, int64_t now,
                                             const NeonSettings& settings, uint64_t seed) {
    const Run* last = runs.empty() ? nullptr : &runs.back();
    int64_t start = now;
    if (last != nullptr) {
        if (last->at_ms > now) {
            if (last->op == op) {
                return std::nullopt;
            }
            return std::vector<Run>(runs.begin(), runs.end() - 1);
        }
        const int64_t end = run_end(*last);
        if (last->op == op && now < end) {
            return std::nullopt;
        }
        if (last->op == NeonOp::power_down && op == NeonOp::power_down) {
            return std::nullopt;
        }
        start = std::max(start, after_gap(end));
    }
    for (const Burst& burst : bursts) {
        start = std::max(start, after_gap(burst_end(burst)));
    }
    if (lit_and_flashing_at(runs, now)) {
        if (std::optional<int64_t> flash = flash_end_near(settings, seed, now)) {
            start = std::max(start, after_gap(*flash));
        }
    }
    Run fresh;
    fresh.op = op;
    fresh.at_ms = start;
    if (op == NeonOp::power_down) {
        fresh.ms = settings.power_down_ms;
    } else if (last == nullptr || last->op == NeonOp::ignite) {
        fresh.from_lit = true;
        fresh.ms = static_cast<uint32_t>(
            std::min<uint64_t>(uint64_t{settings.ignite_ms} + neon_dark_beat_ms,
                               std::numeric_limits<uint32_t>::max()));
    } else {
        fresh.ms = settings.ignite_ms;
    }
    if (last == nullptr) {
        return std::vector<Run>{fresh};
    }
    return std::vector<Run>{*last, fresh};
}

Result<std::optional<ColorTriple>> check_burst_request(int64_t parts,
                                                       std::optional<std::string_view> color,
                                                       int64_t ms) {
    if (parts < 1 || parts > 255) {
        return fail("a burst lights 1 to 255 parts");
    }
    if (ms < 600 || ms > 10000) {
        return fail("a burst lasts 0.6 to 10 s");
    }
    const std::string_view text = color ? trim_white_space(*color) : "";
    if (text.empty()) {
        return std::optional<ColorTriple>();
    }
    std::optional<ColorTriple> parsed = parse_hex_color(text);
    if (!parsed) {
        return fail(std::string(text) + " isn't a color (#rrggbb)");
    }
    return parsed;
}

std::optional<std::vector<Burst>> add_neon_burst(std::span<const Run> runs,
                                                 std::span<const Burst> bursts, int64_t now,
                                                 uint32_t parts, std::optional<ColorTriple> color,
                                                 uint32_t ms, const NeonSettings& settings,
                                                 uint64_t seed) {
    if (parts == 0 || (!runs.empty() && runs.back().op == NeonOp::power_down)) {
        return std::nullopt;
    }
    // The bursts that still play, wait, or ended less than a second ago, and before them the
    // most recent of the others, so the spacing to it stays visible to the next request.
    std::vector<Burst> kept;
    const Burst* recent = nullptr;
    for (const Burst& burst : bursts) {
        if (now < after_gap(burst_end(burst))) {
            kept.push_back(burst);
        } else if (recent == nullptr || burst_end(burst) >= burst_end(*recent)) {
            recent = &burst;
        }
    }
    if (recent != nullptr) {
        kept.insert(kept.begin(), *recent);
    }
    const auto waiting =
        std::count_if(kept.begin(), kept.end(), [now](const Burst& b) { return b.at_ms > now; });
    if (waiting > 5) {
        return std::nullopt;
    }
    int64_t start = now;
    if (!runs.empty()) {
        start = std::max(start, after_gap(run_end(runs.back())));
    }
    for (const Burst& burst : kept) {
        start = std::max(start, after_gap(burst_end(burst)));
    }
    if (lit_and_flashing_at(runs, now)) {
        if (std::optional<int64_t> flash = flash_end_near(settings, seed, now)) {
            start = std::max(start, after_gap(*flash));
        }
    }
    Burst fresh;
    fresh.at_ms = start;
    fresh.ms = std::clamp<uint32_t>(ms, 600, 10000);
    fresh.parts = parts;
    if (color &&
        std::all_of(color->begin(), color->end(), [](float c) { return std::isfinite(c); })) {
        ColorTriple clamped = *color;
        for (float& c : clamped) {
            c = std::clamp(c, 0.0f, 1.0f);
        }
        fresh.color = clamped;
    }
    kept.push_back(fresh);
    return kept;
}

std::optional<int64_t> flash_end_near(const NeonSettings& settings, uint64_t seed, int64_t now) {
    return playing_event_end(neon_stutter_event, neon_lightup_event, settings, seed, now);
}

bool neon_is_animating(const NeonSettings& settings, std::span<const Run> runs,
                       std::span<const Burst> bursts, int64_t t) {
    const bool queued_run = next_run_after(runs, t) != nullptr;
    if (const Run* latest = latest_run_at(runs, t)) {
        if (t < run_end(*latest)) {
            return true;
        }
        if (latest->op == NeonOp::power_down) {
            return queued_run;
        }
    }
    return settings.flicker > 0 || settings.stutter > 0 || settings.colors == ColorMode::cycle ||
           settings.colors == ColorMode::holiday ||
           (settings.colors == ColorMode::light_ups && settings.light_ups > 0) || queued_run ||
           std::any_of(bursts.begin(), bursts.end(),
                       [t](const Burst& b) { return t < burst_end(b); });
}

}  // namespace tandra
