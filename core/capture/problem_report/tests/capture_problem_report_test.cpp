// A source that cannot capture is reported once per problem, and again when its device is back.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/engine/input_plan.h"
#include "capture/problem_report/capture_problem_report.h"

namespace tandra {
namespace {

audio::InputPlan plan(audio::InputKind kind) {
    audio::InputPlan p;
    p.id = "0190d8a2-0000-7000-8000-000000000001";
    p.name = "Mic";
    p.kind = std::move(kind);
    return p;
}

TEST(CaptureProblemReport, PrintsAProblemOnceAndTheDeviceComingBack) {
    const audio::InputKind missing =
        audio::input_kind::CaptureProblem{"the device it used (usb) isn't connected"};
    const audio::InputKind other = audio::input_kind::CaptureProblem{"select an application"};
    struct Step {
        audio::InputKind kind;
        std::vector<std::string> lines;
    };
    const std::vector<Step> steps = {
        {missing, {"audio: Mic can't capture: the device it used (usb) isn't connected"}},
        {missing, {}},
        {other, {"audio: Mic can't capture: select an application"}},
        {audio::input_kind::Device{"pipewire:usb_mic"},
         {"audio: Mic found its device again (pipewire:usb_mic)"}},
        {audio::input_kind::Device{"pipewire:usb_mic"}, {}},
        {missing, {"audio: Mic can't capture: the device it used (usb) isn't connected"}},
        {audio::input_kind::Device{""}, {"audio: Mic found its device again (the default input)"}},
        {missing, {"audio: Mic can't capture: the device it used (usb) isn't connected"}},
        {audio::input_kind::Pushed{}, {}},  // no device to find: nothing to say
    };
    CaptureProblemReport report;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(report.lines_for({plan(steps[i].kind)}), steps[i].lines) << "step " << i;
    }
}

}  // namespace
}  // namespace tandra
