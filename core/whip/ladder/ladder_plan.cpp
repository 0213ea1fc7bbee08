#include "whip/ladder/ladder_plan.h"

#include "whip/ladder/rung_lists.h"

#include <algorithm>

#include <fmt/format.h>

namespace tandra::whip {

LadderPlan plan_ladder(uint32_t width, uint32_t height, uint32_t fps,
                       const EncoderCapacity& capacity) {
    LadderPlan plan;
    plan.rungs = build_rungs(width, height, fps);
    plan.wants = plan.rungs.size();
    plan.load_ceiling = load_ceiling(capacity);
    if (is_hardware(capacity.kind)) {
        if (capacity.max_sessions != 0) {
            const uint32_t max = capacity.max_sessions;
            const uint32_t in_use = capacity.sessions_in_use;
            plan.free_sessions = in_use == 0 ? max : (in_use >= max ? 1u : max - in_use);
        }
        plan.budget = pixel_budget(plan.rungs, capacity);
        plan.allowed = plan.free_sessions ? std::min(*plan.free_sessions, plan.load_ceiling)
                                          : plan.load_ceiling;
        plan.allowed = std::min(plan.allowed, plan.budget->fit);
    } else {
        plan.allowed = plan.load_ceiling;
    }
    if (plan.wants >= plan.allowed)
        plan.rungs.resize(plan.allowed);
    return plan;
}

std::string describe_ladder(const LadderPlan& plan, const EncoderCapacity& capacity) {
    std::string rungs;
    for (const std::string& label : rung_labels(plan.rungs)) {
        if (!rungs.empty())
            rungs += ' ';
        rungs += label;
    }
    const std::string suffix = capacity.kind == EncoderKind::VideoToolbox
                                   ? fmt::format(", {}", apple_class_text(capacity.apple))
                                   : std::string{};
    std::string line = fmt::format(
        "ladder wants {}, allowed {}: {} (encoder {}{}, cpu {:.0f}%: "
        "load ceiling {}",
        plan.wants, plan.allowed, rungs, kind_display_name(capacity.kind), suffix,
        capacity.cpu_percent, plan.load_ceiling);
    if (plan.free_sessions) {
        line += fmt::format(", sessions {} less {} in use: {}", capacity.max_sessions,
                            capacity.sessions_in_use, *plan.free_sessions);
    }
    if (plan.budget) {
        const PixelBudget& b = *plan.budget;
        const std::string scale = b.scale_penalty > 0
                                      ? fmt::format(" less {:.2f}u to scale", b.scale_penalty)
                                      : std::string{};
        line += fmt::format(
            ", pixel budget {:.2f}u{} -> {:.2f}u for the optional rungs, used "
            "{:.2f}u, top rung {:.2f}u not charged: {} fit",
            b.base, scale, b.effective, b.used, b.top, b.fit);
    }
    line += ')';
    return line;
}

}  // namespace tandra::whip
