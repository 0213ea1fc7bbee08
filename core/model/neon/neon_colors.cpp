#include "model/neon/neon_colors.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <optional>
#include <utility>

#include "model/neon/neon_flashes.h"
#include "model/neon/neon_palettes.h"
#include "model/neon/neon_random.h"
#include "model/neon/neon_timing.h"

namespace tandra {

namespace {

using neon::golden;
using neon::mix;
using neon::smooth;

// A NaN quotient counts as slot 0; the others saturate, far beyond any real time.
int64_t floor_to_i64(double q) {
    if (std::isnan(q)) {
        return 0;
    }
    const double f = std::floor(q);
    if (f >= 0x1p63) {
        return std::numeric_limits<int64_t>::max();
    }
    if (f < -0x1p63) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(f);
}

void cycle_colors(const NeonSettings& settings, uint64_t seed,
                  std::span<const NeonPalette> palettes, int64_t now, std::vector<PartColor>& out) {
    const std::vector<ColorTriple> palette = palette_for_cycle(settings, palettes);
    const size_t k = palette.size();
    // A colour every 1.5 s at the quickest, however short the cycle is set.
    const double round_ms = std::max(settings.cycle_s * 1000.0, static_cast<double>(k) * 1500.0);
    const double base = neon::unit(seed) + static_cast<double>(now) / round_ms;
    for (size_t j = 0; j < out.size(); ++j) {
        // Offsets by the golden ratio keep any two parts apart in phase.
        double x = std::fmod(base + static_cast<double>(j) * 0.61803398875, 1.0);
        if (x < 0.0) {
            x += 1.0;
        }
        const double pos = x * static_cast<double>(k);
        const size_t i = std::min(static_cast<size_t>(std::floor(pos)), k - 1);
        const double f = pos - static_cast<double>(i);
        // Held for the first 40 % of its share of the round, then fading into the next.
        const double e = smooth((f - 0.4) / 0.6);
        const size_t next = i + 1 == k ? 0 : i + 1;
        out[j] = {blend_colors(palette[i], palette[next], e), 1.0f};
    }
}

void holiday_steps(const NeonSettings& settings, const std::vector<ColorTriple>& set, int64_t now,
                   std::vector<PartColor>& out) {
    const size_t n = out.size();
    const auto count = static_cast<int64_t>(set.size());
    const double step = std::max(settings.cycle_s * 1000.0, static_cast<double>(count) * 1500.0) /
                        static_cast<double>(count);
    const double fade = std::min(0.6 * step, 1200.0);
    const double spread = std::min(0.5 * step, 2000.0);
    for (size_t j = 0; j < n; ++j) {
        const double x =
            static_cast<double>(now) - spread * static_cast<double>(j) / static_cast<double>(n);
        const int64_t k = floor_to_i64(x / step);
        const auto w = static_cast<size_t>(neon::floor_mod(k, count));
        const size_t a = (j + w) % set.size();
        const size_t b = (a + 1) % set.size();
        const double e = smooth((x - static_cast<double>(k) * step - (step - fade)) / fade);
        out[j] = {blend_colors(set[a], set[b], e), 1.0f};
    }
}

void draw_light_ups(const NeonSettings& settings, uint64_t seed, std::span<const Run> runs,
                    std::span<const Burst> bursts, const std::vector<ColorTriple>& accents,
                    int64_t now, std::vector<PartColor>& out) {
    const Run* latest = latest_run_at(runs, now);
    const Run* next = next_run_after(runs, now);
    const int64_t slot = neon_slot_of(now);
    for (const int64_t k : {slot - 1, slot}) {
        const std::optional<LightUp> event = light_up(settings, seed, k);
        if (!event) {
            continue;
        }
        const int64_t end = event->end();
        if ((latest != nullptr &&
             event->start < saturating_add(run_end(*latest), neon_spacing_ms)) ||
            (next != nullptr && end > saturating_sub(next->at_ms, neon_spacing_ms)) ||
            !flash_clear_of_bursts(event->start, end, bursts)) {
            continue;
        }
        const double d = static_cast<double>(saturating_sub(now, event->start));
        double x = 0.0;
        if (d < 1.0) {
            x = 0.0;
        } else if (d < event->rise) {
            x = d / event->rise;
        } else if (d < event->rise + event->hold) {
            x = 1.0;
        } else if (d < event->rise + event->hold + event->fade) {
            x = 1.0 - (d - event->rise - event->hold) / event->fade;
        }
        const double e = smooth(x);
        if (e > 0x1p-150) {
            const size_t part = static_cast<size_t>(event->pick % out.size());
            const ColorTriple& color =
                accents[mix((event->pick ^ 0x53657421) + golden) % accents.size()];
            out[part] = {blend_colors(settings.color, color, e), 1.0f};
        }
    }
}

void draw_burst(const Burst& burst, uint64_t seed, const std::vector<ColorTriple>& accents,
                int64_t now, std::vector<PartColor>& out) {
    const size_t n = out.size();
    const size_t lit = std::min(n, static_cast<size_t>(burst.parts));
    if (lit == 0) {
        return;
    }
    const std::vector<size_t> ranks = lighting_order(true, n, seed ^ 0x427572737421, burst.at_ms);
    const double ms = burst.ms;
    const double rise = std::min(0.25 * ms, 140.0);
    const double rise_spread = std::min(0.25 * ms, 600.0) - rise;
    const double fall = std::min(0.35 * ms, 320.0);
    const double fall_spread = std::min(0.35 * ms, 900.0) - fall;
    const double fall_base = ms - std::min(0.35 * ms, 900.0);
    const double d = static_cast<double>(saturating_sub(now, burst.at_ms));
    for (size_t q = 0; q < n; ++q) {
        const size_t r = ranks[q];
        if (r >= lit) {
            continue;
        }
        const double p = lit == 1 ? 0.0 : static_cast<double>(r) / static_cast<double>(lit - 1);
        const double up = smooth((d - rise_spread * p) / rise);
        const double down = smooth((d - (fall_base + fall_spread * p)) / fall);
        const auto level = static_cast<float>(up * (1.0 - down));
        if (!(level > 0.0f)) {
            continue;
        }
        const ColorTriple& color = burst.color
                                       ? *burst.color
                                       : accents[mix(((40503 * static_cast<uint64_t>(q)) ^
                                                      (static_cast<uint64_t>(burst.at_ms) ^ seed)) +
                                                     golden) %
                                                 accents.size()];
        PartColor& part = out[q];
        if (part.w <= 0.0f) {
            part = {color, level};
        } else {
            part.rgb = blend_colors(part.rgb, color, level);
            part.w = std::max(part.w, level);
        }
    }
}

}  // namespace

ColorTriple blend_colors(const ColorTriple& a, const ColorTriple& b, double e) {
    if (e <= 0x1p-150) {
        return a;
    }
    if (e >= 1.0 - 0x1p-25) {
        return b;
    }
    const auto t = static_cast<float>(e);
    return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])};
}

std::vector<ColorTriple> palette_for_cycle(const NeonSettings& settings,
                                           std::span<const NeonPalette> palettes) {
    std::optional<std::vector<ColorTriple>> colors =
        palette_colors(settings.palette, settings.color, settings.accent, palettes);
    if (!colors) {
        return builtin_palette_colors(BuiltinPalette::spectrum, settings.color, settings.accent);
    }
    return std::move(*colors);
}

std::vector<ColorTriple> accent_colors(const NeonSettings& settings,
                                       std::span<const NeonPalette> palettes) {
    if (!settings.accents) {
        return {settings.accent};
    }
    std::optional<std::vector<ColorTriple>> colors =
        palette_colors(*settings.accents, settings.color, settings.accent, palettes);
    if (!colors) {
        return {settings.accent};
    }
    return std::move(*colors);
}

std::vector<PartColor> neon_part_colors(const NeonSettings& settings, uint64_t seed, size_t n,
                                        std::span<const Run> runs, std::span<const Burst> bursts,
                                        std::span<const NeonPalette> palettes, int64_t now,
                                        int month, int day) {
    // An empty text has no parts: nothing to colour, and no part for a light-up to pick.
    if (n == 0) {
        return {};
    }
    std::vector<PartColor> out(n);
    const PartColor main{settings.color, 1.0f};
    switch (settings.colors) {
        case ColorMode::own:
            break;
        case ColorMode::single:
        case ColorMode::light_ups:
            std::fill(out.begin(), out.end(), main);
            break;
        case ColorMode::cycle:
            cycle_colors(settings, seed, palettes, now, out);
            break;
        case ColorMode::holiday:
            if (std::optional<std::vector<ColorTriple>> set =
                    holiday_colors(settings, month, day)) {
                holiday_steps(settings, *set, now, out);
            } else {
                std::fill(out.begin(), out.end(), main);
            }
            break;
    }
    // While a run plays, and once the sign is out, its brightness alone governs it.
    const Run* latest = latest_run_at(runs, now);
    if (latest != nullptr && (now < run_end(*latest) || latest->op == NeonOp::power_down)) {
        return out;
    }
    const std::vector<ColorTriple> accents = accent_colors(settings, palettes);
    if (settings.colors == ColorMode::light_ups) {
        draw_light_ups(settings, seed, runs, bursts, accents, now, out);
    }
    for (const Burst& burst : bursts) {
        if (burst.at_ms <= now && now < burst_end(burst)) {
            draw_burst(burst, seed, accents, now, out);
        }
    }
    return out;
}

}  // namespace tandra
