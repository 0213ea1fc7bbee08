#include "media/modes/merge_modes.h"

#include <algorithm>
#include <cmath>

#include "media/modes/format_names.h"

namespace tandra {
namespace {

bool near(double a, double b) { return std::abs(a - b) <= 0.01; }

void with_own_rate(CaptureMode& mode) {
    if (auto* offered = std::get_if<capture_rates::Offered>(&mode.rates)) {
        if (std::none_of(offered->rates.begin(), offered->rates.end(),
                         [&](double r) { return near(r, mode.fps); })) {
            offered->rates.push_back(mode.fps);
        }
    }
}

void merge_into(CaptureMode& kept, CaptureMode mode) {
    with_own_rate(kept);
    with_own_rate(mode);
    using capture_rates::Offered;
    using capture_rates::Range;
    using capture_rates::Single;
    if (std::holds_alternative<Single>(kept.rates) || std::holds_alternative<Single>(mode.rates)) {
        kept.rates = Single{std::max(kept.fps, mode.fps)};
    } else if (std::holds_alternative<Range>(kept.rates) ||
               std::holds_alternative<Range>(mode.rates)) {
        double lowest = INFINITY;
        for (const CaptureMode* side : {&kept, &mode}) {
            if (const auto* range = std::get_if<Range>(&side->rates)) {
                lowest = std::min(lowest, range->lowest);
            } else {
                for (const double r : std::get<Offered>(side->rates).rates) {
                    lowest = std::min(lowest, r);
                }
            }
        }
        kept.rates = Range{lowest};
    } else {
        std::vector<double> all = std::get<Offered>(kept.rates).rates;
        const auto& more = std::get<Offered>(mode.rates).rates;
        all.insert(all.end(), more.begin(), more.end());
        std::stable_sort(all.begin(), all.end(), std::greater<>());
        std::vector<double> distinct;
        for (const double r : all) {
            if (distinct.empty() || !near(distinct.back(), r)) {
                distinct.push_back(r);
            }
        }
        kept.rates = Offered{std::move(distinct)};
    }
    if (std::isnan(kept.fps) || mode.fps > kept.fps) {
        kept.fps = mode.fps;
    }
}

}  // namespace

std::vector<CaptureMode> merge_modes(const std::vector<CaptureMode>& listed) {
    std::vector<CaptureMode> kept;
    for (const CaptureMode& mode : listed) {
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const CaptureMode& k) {
            return k.width == mode.width && k.height == mode.height && k.format == mode.format &&
                   (!k.format.empty() || near(k.fps, mode.fps));
        });
        if (same == kept.end()) {
            kept.push_back(mode);
        } else {
            merge_into(*same, mode);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), [](const CaptureMode& a, const CaptureMode& b) {
        const uint32_t pa = a.width * a.height;
        const uint32_t pb = b.width * b.height;
        if (pa != pb) {
            return pa > pb;
        }
        if (a.fps != b.fps && !std::isnan(a.fps) && !std::isnan(b.fps)) {
            return a.fps > b.fps;
        }
        return format_rank(a.format) < format_rank(b.format);
    });
    return kept;
}

}  // namespace tandra
