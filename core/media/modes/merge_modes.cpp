#include "media/modes/merge_modes.h"

#include <algorithm>
#include <cmath>

#include "media/modes/mode_order.h"

namespace tandra {
namespace {

bool near(double a, double b) { return std::abs(a - b) <= 0.01; }

void with_own_rate(CaptureMode& mode) {
    if (auto* offered = std::get_if<capture_rates::List>(&mode.rates)) {
        if (std::none_of(offered->rates.begin(), offered->rates.end(),
                         [&](double r) { return near(r, mode.rate); })) {
            offered->rates.push_back(mode.rate);
        }
    }
}

void merge_into(CaptureMode& kept, CaptureMode mode) {
    with_own_rate(kept);
    with_own_rate(mode);
    using capture_rates::List;
    using capture_rates::Range;
    using capture_rates::Any;
    if (std::holds_alternative<Any>(kept.rates) || std::holds_alternative<Any>(mode.rates)) {
        kept.rates = Any{};
    } else if (std::holds_alternative<Range>(kept.rates) ||
               std::holds_alternative<Range>(mode.rates)) {
        double lowest = INFINITY;
        for (const CaptureMode* side : {&kept, &mode}) {
            if (const auto* range = std::get_if<Range>(&side->rates)) {
                lowest = std::min(lowest, range->min);
            } else {
                for (const double r : std::get<List>(side->rates).rates) {
                    lowest = std::min(lowest, r);
                }
            }
        }
        kept.rates = Range{lowest};
    } else {
        std::vector<double> all = std::get<List>(kept.rates).rates;
        const auto& more = std::get<List>(mode.rates).rates;
        all.insert(all.end(), more.begin(), more.end());
        std::stable_sort(all.begin(), all.end(), std::greater<>());
        std::vector<double> distinct;
        for (const double r : all) {
            if (distinct.empty() || !near(distinct.back(), r)) {
                distinct.push_back(r);
            }
        }
        kept.rates = List{std::move(distinct)};
    }
    if (std::isnan(kept.rate) || mode.rate > kept.rate) {
        kept.rate = mode.rate;
    }
}

}  // namespace

std::vector<CaptureMode> merge_modes(const std::vector<CaptureMode>& listed) {
    std::vector<CaptureMode> kept;
    for (const CaptureMode& mode : listed) {
        const auto same = std::find_if(kept.begin(), kept.end(), [&](const CaptureMode& k) {
            return k.width == mode.width && k.height == mode.height && k.format == mode.format &&
                   (!k.format.empty() || near(k.rate, mode.rate));
        });
        if (same == kept.end()) {
            kept.push_back(mode);
        } else {
            merge_into(*same, mode);
        }
    }
    std::stable_sort(kept.begin(), kept.end(), capture_mode_list_order);
    return kept;
}

}  // namespace tandra
