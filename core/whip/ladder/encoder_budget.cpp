#include "whip/ladder/encoder_budget.h"

#include <algorithm>

#include <fmt/format.h>

namespace tandra::whip {

uint64_t load_ceiling(const EncoderCapacity& capacity) {
    const float cpu = capacity.cpu_percent;  // a NaN passes every test below as false
    const float middle = is_hardware(capacity.kind) ? 65.0f : 70.0f;
    if (cpu > 85.0f)
        return 1;
    if (cpu > middle)
        return 2;
    return 3;
}

double cpu_factor(float cpu_percent) {
    if (cpu_percent > 85.0f)
        return 0.5;
    if (cpu_percent > 65.0f)
        return 0.7;
    return 1.0;
}

PixelBudget pixel_budget(std::span<const Rung> rungs, const EncoderCapacity& capacity) {
    PixelBudget budget;
    budget.base = base_budget(capacity.kind, capacity.apple);
    budget.effective = budget.base;
    if (!rungs.empty() && capacity.output_width != 0 && capacity.output_height != 0) {
        const Rung& top = rungs.front();
        const double o = static_cast<double>(capacity.output_width) *
                         static_cast<double>(capacity.output_height) * static_cast<double>(top.fps);
        const double t = rung_cost(top);
        if (o > t) {
            budget.scale_penalty = (o - t) / pixels_per_unit * 0.3;
            budget.effective = std::max(budget.base - budget.scale_penalty, 0.5);
        }
    }
    budget.effective *= cpu_factor(capacity.cpu_percent);
    if (rungs.empty())
        return budget;

    budget.fit = 1;
    budget.top = rung_units(rungs.front());
    const double limit = budget.effective * pixels_per_unit;
    double sum = 0;
    double kept = 0;
    for (const Rung& rung : rungs.subspan(1)) {
        sum += rung_cost(rung);
        if (sum > limit)
            break;
        kept = sum;
        ++budget.fit;
    }
    budget.used = kept / pixels_per_unit;
    return budget;
}

bool fits_one_more(std::span<const Rung> running, const Rung& next,
                   const EncoderCapacity& capacity) {
    if (capacity.sessions_in_use >= load_ceiling(capacity))
        return false;
    if (capacity.max_sessions != 0 && capacity.sessions_in_use >= capacity.max_sessions) {
        return false;
    }
    const PixelBudget budget = pixel_budget(std::span<const Rung>(&next, 1), capacity);
    double need = rung_cost(next);
    for (const Rung& rung : running)
        need += rung_cost(rung);
    return budget.effective * pixels_per_unit >= need;
}

std::optional<std::string> check_both_canvases(std::span<const Rung> encodes,
                                               const EncoderCapacity& capacity) {
    const uint64_t n = encodes.size();
    if (n > load_ceiling(capacity) || (capacity.max_sessions != 0 && n > capacity.max_sessions)) {
        return std::string(no_capacity_for_both);
    }
    if (!is_hardware(capacity.kind))
        return std::nullopt;
    const double budget =
        base_budget(capacity.kind, capacity.apple) * cpu_factor(capacity.cpu_percent);
    double need = 0;
    for (const Rung& rung : encodes)
        need += rung_cost(rung);
    need /= pixels_per_unit;
    if (need > budget) {
        return fmt::format(
            "couldn't start both canvases: the encoder budget needs {:.2f} units, but only "
            "{:.2f} are available",
            need, budget);
    }
    return std::nullopt;
}

}  // namespace tandra::whip
