#include "clock/delivery/output_activity.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "clock_fakes.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

void run_group(GroupSlot& slot) { *slot.lenient() = EncodeGroup{}; }

TEST(OutputActivity, TheVerticalReplayAloneIsNeitherOnNorActive) {
    ClockRig rig;
    EXPECT_EQ(describe_outputs(rig.shared), "nothing");
    run_group(rig.shared.vertical_replay);
    EXPECT_FALSE(outputs_on(rig.shared));
    EXPECT_FALSE(outputs_active(rig.shared));
    EXPECT_EQ(describe_outputs(rig.shared), "the vertical replay buffer's encode");
    run_group(rig.shared.main_replay);
    EXPECT_FALSE(outputs_on(rig.shared));
    EXPECT_TRUE(outputs_active(rig.shared));
}

TEST(OutputActivity, StreamsDestinationsAndRecordingsAreNamedInOrder) {
    ClockRig rig;
    *rig.shared.main_stream.lenient() = "Twitch";
    rig.shared.more.lenient()->push_back({0, std::make_shared<GroupSlot>("group")});
    run_group(rig.shared.main_recording);
    EXPECT_TRUE(outputs_on(rig.shared));
    EXPECT_EQ(describe_outputs(rig.shared),
              "the stream to Twitch (main), 1 more destination, the recording");
    rig.shared.more.lenient()->push_back({1, std::make_shared<GroupSlot>("group")});
    rig.shared.vcam.lenient()->on = true;
    *rig.shared.ndi_output.lenient() = true;
    EXPECT_EQ(describe_outputs(rig.shared),
              "the stream to Twitch (main), 2 more destinations, the recording, NDI output, "
              "the virtual camera");
}

TEST(OutputActivity, ALockHeldElsewhereIsBusyAndNeverWaitedFor) {
    ClockRig rig;
    rig.shared.vcam.lenient()->on = true;
    auto stream = rig.shared.main_stream.lenient();
    auto camera = rig.shared.vcam.lenient();
    std::string said;
    std::thread other([&] { said = describe_outputs(rig.shared); });
    other.join();
    EXPECT_EQ(said, "the main stream (busy)");
}

}  // namespace
}  // namespace tandra::clock
