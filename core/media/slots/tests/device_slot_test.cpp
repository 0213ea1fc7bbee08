#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>

#include "media/slots/device_slot.h"
#include "testing/poll_until.h"

namespace tandra {
namespace {

using namespace std::chrono_literals;

// Each test takes devices of its own: the registry lives for the whole process.
TEST(DeviceSlot, ARaisedStopFlagFailsAtOnceEvenOnAnIdleSlot) {
    const CancelFlag stop = cancel_flag_new();
    stop->store(true);
    const auto taken = acquire_device_slot("stop-idle", hang_limit, stop);
    ASSERT_FALSE(taken);
    EXPECT_TRUE(taken.error().cancelled);
    EXPECT_LT(taken.error().waited, hang_limit);  // no wait for the slot at all
}

TEST(DeviceSlot, ABusySlotWithAZeroTimeOutFailsAtOnce) {
    const auto first = acquire_device_slot("busy-zero", 0s, cancel_flag_new());
    ASSERT_TRUE(first);
    const auto second = acquire_device_slot("busy-zero", 0s, cancel_flag_new());
    ASSERT_FALSE(second);
    EXPECT_FALSE(second.error().cancelled);
}

TEST(DeviceSlot, CaseAndSurroundingWhiteSpaceNameOneDevice) {
    EXPECT_EQ(device_key("  \u00A0Cam ÄB\t"), "cam äb");
    EXPECT_EQ(device_slot("Case Cam"), device_slot(" CASE CAM "));
    const auto first = acquire_device_slot("case cam", 0s, cancel_flag_new());
    ASSERT_TRUE(first);
    const auto waited = acquire_device_slot("  CASE CAM  ", 60ms, cancel_flag_new());
    ASSERT_FALSE(waited);
    EXPECT_GE(waited.error().waited, 60ms);
}

TEST(DeviceSlot, AWaiterIsAdmittedWhenTheHolderLetsGo) {
    std::optional<SlotGuard> held;
    held.emplace(*acquire_device_slot("handover", 0s, cancel_flag_new()));
    std::jthread releaser([&] {
        std::this_thread::sleep_for(30ms);
        held.reset();
    });
    const auto second = acquire_device_slot("handover", hang_limit, cancel_flag_new());
    EXPECT_TRUE(second);
}

TEST(DeviceSlot, AStopFlagRaisedDuringTheWaitCallsItOff) {
    const auto held = acquire_device_slot("stop-wait", 0s, cancel_flag_new());
    ASSERT_TRUE(held);
    const CancelFlag stop = cancel_flag_new();
    std::jthread raiser([&] {
        std::this_thread::sleep_for(30ms);
        stop->store(true);
    });
    const auto waited = acquire_device_slot("stop-wait", hang_limit, stop);
    ASSERT_FALSE(waited);
    EXPECT_TRUE(waited.error().cancelled);
    EXPECT_LT(waited.error().waited, hang_limit);  // ended by the stop, not the limit
}

TEST(DeviceSlot, AProbeOnAHeldSlotHoldsAcquirersPastTheRelease) {
    std::optional<SlotGuard> held;
    held.emplace(*acquire_device_slot("probe-held", 0s, cancel_flag_new()));
    PendingWork probe = begin_device_probe("probe-held");
    held.reset();
    EXPECT_FALSE(acquire_device_slot("probe-held", 0s, cancel_flag_new()));
    probe.release();
    EXPECT_TRUE(acquire_device_slot("probe-held", 0s, cancel_flag_new()));
}

TEST(DeviceSlot, AProbeThatNeverRanEndsWhenReleasedAndPendingNeverGoesBelowZero) {
    { PendingWork unrun = begin_device_probe("probe-unrun"); }
    EXPECT_TRUE(acquire_device_slot("probe-unrun", 0s, cancel_flag_new()));
    const auto slot = device_slot("probe-unrun");
    {
        PendingWork twice(slot);  // a unit that was never added
    }
    EXPECT_EQ(slot->pending, 0u);
}

TEST(DeviceSlot, AcquisitionsOfTheLastMinuteAreCounted) {
    for (uint64_t expected = 1; expected <= 6; ++expected) {
        const auto taken = acquire_device_slot("counted", 0s, cancel_flag_new());
        ASSERT_TRUE(taken);
        EXPECT_EQ(taken->recent_count(), expected);
    }
    std::deque<SlotClock::time_point> recent;
    const SlotClock::time_point start{};
    EXPECT_EQ(record_acquisition(recent, start), 1u);
    EXPECT_EQ(record_acquisition(recent, start + 10s), 2u);
    EXPECT_EQ(record_acquisition(recent, start + 60s), 3u);  // exactly 60 s old stays
    EXPECT_EQ(record_acquisition(recent, start + 60s + 1ns), 3u);
    EXPECT_EQ(record_acquisition(recent, start + 200s), 1u);
}

TEST(DeviceSlot, AForgottenAcquisitionDoesNotCount) {
    {
        auto first = acquire_device_slot("forgotten", 0s, cancel_flag_new());
        ASSERT_TRUE(first);
        EXPECT_EQ(first->recent_count(), 1u);
        first->forget_acquisition();
    }
    const auto second = acquire_device_slot("forgotten", 0s, cancel_flag_new());
    ASSERT_TRUE(second);
    EXPECT_EQ(second->recent_count(), 1u);
}

TEST(DeviceSlot, AHandedCloseKeepsTheSlotClosedUntilItsWorkEnds) {
    std::optional<PendingWork> close;
    {
        auto guard = acquire_device_slot("closing", 0s, cancel_flag_new());
        ASSERT_TRUE(guard);
        close.emplace(std::move(*guard).hand_to_close());
    }  // the guard's own release changes nothing more
    const auto slot = device_slot("closing");
    EXPECT_FALSE(slot->busy);
    EXPECT_EQ(slot->pending, 1u);
    EXPECT_FALSE(acquire_device_slot("closing", 0s, cancel_flag_new()));
    close.reset();
    EXPECT_TRUE(acquire_device_slot("closing", 0s, cancel_flag_new()));
}

}  // namespace
}  // namespace tandra
