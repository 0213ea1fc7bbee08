#include "capture/problem_report/capture_problem_report.h"

#include <variant>

namespace tandra {

std::vector<std::string> CaptureProblemReport::lines_for(
    const std::vector<audio::InputPlan>& plans) {
    std::vector<std::string> lines;
    for (const audio::InputPlan& plan : plans) {
        const std::string& name = plan.name.empty() ? plan.id : plan.name;
        if (const auto* problem = std::get_if<audio::input_kind::CaptureProblem>(&plan.kind)) {
            auto [at, added] = reported_.try_emplace(plan.id, problem->reason);
            if (!added && at->second == problem->reason) {
                continue;
            }
            at->second = problem->reason;
            lines.push_back("audio: " + name + " can't capture: " + problem->reason);
            continue;
        }
        if (reported_.erase(plan.id) == 0) {
            continue;
        }
        if (const auto* device = std::get_if<audio::input_kind::Device>(&plan.kind)) {
            const std::string reference =
                device->reference.empty() ? "the default input" : device->reference;
            lines.push_back("audio: " + name + " found its device again (" + reference + ")");
        }
    }
    return lines;
}

}  // namespace tandra
