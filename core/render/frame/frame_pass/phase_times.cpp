#include "render/frame/frame_pass/phase_times.h"

#include <algorithm>
#include <compare>

namespace tandra::render {

void PhaseTimes::add(std::string_view label, Clock::time_point start, Clock::time_point end) {
    const Clock::duration elapsed = end > start ? end - start : Clock::duration::zero();
    times_[label] += std::chrono::duration<double, std::milli>(elapsed).count();
}

double PhaseTimes::at(std::string_view label) const {
    const auto found = times_.find(label);
    return found == times_.end() ? 0.0 : found->second;
}

std::vector<std::pair<std::string_view, double>> PhaseTimes::take_report() {
    std::vector<std::pair<std::string_view, double>> report(times_.begin(), times_.end());
    times_ = {};
    std::sort(report.begin(), report.end(), [](const auto& a, const auto& b) {
        return std::strong_order(a.second, b.second) > 0;
    });
    if (report.size() > 16) {
        report.resize(16);
    }
    return report;
}

}  // namespace tandra::render
