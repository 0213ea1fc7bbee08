#include "clock/test_hooks/test_device_loss.h"

#include <gtest/gtest.h>

#include "clock_fakes.h"
#include "clock/clock_thread.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

TEST(TestDeviceLoss, SimulatedLossIsReportedOnceAsALostDevice) {
    struct Case {
        std::string how;
        std::string done;
    };
    const Case cases[] = {
        {"", "a loss simulated"},
        {"  hang\n", "a loss simulated; this renderer can't hang its device on request"},
        {"destroy", "a loss simulated; this renderer can't destroy its device on request"},
    };
    for (const Case& c : cases) {
        ClockRig rig;
        EXPECT_EQ(renderer_failure_reason(rig.shared, false), std::nullopt);
        ASSERT_TRUE(lose_device_for_test(rig.shared, c.how));
        EXPECT_EQ(rig.lines,
                  std::vector<std::string>{"[present] test: the graphics device is lost now (" +
                                           c.done + ")\n"});
        EXPECT_EQ(renderer_failure_reason(rig.shared, false),
                  "the graphics device was lost: lost on request (" + c.done + ")");
        EXPECT_EQ(renderer_failure_reason(rig.shared, false), std::nullopt) << "reported once";
    }
}

TEST(TestDeviceLoss, NothingWithoutARenderer) {
    ClockRig rig;
    rig.renderer_slot_empty();
    EXPECT_FALSE(lose_device_for_test(rig.shared, "destroy"));
    EXPECT_TRUE(rig.lines.empty());
    EXPECT_EQ(renderer_failure_reason(rig.shared, false), std::nullopt);
}

}  // namespace
}  // namespace tandra::clock
