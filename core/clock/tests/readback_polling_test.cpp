#include "clock/delivery/readback_polling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

#include "clock_fakes.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

DrawnFrame arrived(double gpu_ms, double encode_ms) {
    DrawnFrame frame;
    frame.width = 2;
    frame.height = 1;
    frame.stride = 8;
    frame.pixels.assign(8, 1);
    frame.gpu_ms = gpu_ms;
    frame.encode_ms = encode_ms;
    return frame;
}

ReadbackSlot pending_slot(uint64_t number) {
    ReadbackSlot slot;
    slot.ticket = ReadbackTicket{1, number};
    return slot;
}

TEST(ReadbackPolling, AnArrivedCopyCountsItsFiguresAndAWaitedOneRaisesTheMaximumFromNan) {
    ClockRig rig;
    rig.shared.stats.lenient()->readback_wait_max_ms = std::numeric_limits<double>::quiet_NaN();
    bool ready = false;
    rig.renderer->on_poll = [&](const ReadbackTicket&, bool wait) -> Result<ReadbackPoll> {
        if (!ready && !wait) {
            return NotArrived{};
        }
        return arrived(4.0, 1.5);
    };
    ReadbackSlot slot = pending_slot(3);
    EXPECT_FALSE(poll_readback(rig.shared, slot, false));
    EXPECT_TRUE(slot.pending());
    ready = true;
    EXPECT_TRUE(poll_readback(rig.shared, slot, false));
    ReadbackSlot waited = pending_slot(4);
    EXPECT_TRUE(poll_readback(rig.shared, waited, true));
    const ClockStats stats = *rig.shared.stats.lenient();
    EXPECT_EQ(stats.readback_collected, 2u);
    EXPECT_EQ(stats.readback_waits, 1u);
    EXPECT_EQ(stats.readback_wait_ms, 4.0);
    EXPECT_EQ(stats.readback_wait_max_ms, 4.0);
    EXPECT_EQ(stats.encode_ms, 3.0);
    EXPECT_EQ(stats.gpu_ms, 8.0);
    EXPECT_EQ(stats.frame_ms, 8.0);
    // A slot that is done is not asked again.
    const size_t polls = rig.renderer->polls.size();
    EXPECT_TRUE(poll_readback(rig.shared, slot, true));
    EXPECT_EQ(rig.renderer->polls.size(), polls);
    EXPECT_EQ(rig.shared.stats.lenient()->readback_collected, 2u);
}

TEST(ReadbackPolling, WithTheRendererGoneEveryPendingSlotFailsAndTheFrameIsStillDelivered) {
    ClockRig rig;
    rig.renderer_slot_empty();
    auto encoder_slot = std::make_shared<GroupSlot>("group");
    PendingFrame frame;
    frame.main = PendingMain{.slot = pending_slot(1),
                             .encode_size = {2, 1},
                             .mailbox_wanted = true,
                             .preview_size = {2, 1},
                             .mailbox_flag = true};
    frame.extra_pictures.push_back({{1, 1}, pending_slot(2)});
    rig.shared.in_flight.lenient()->push_back(std::move(frame));
    drain_in_flight_frames(rig.shared, false, rig.deadline());
    EXPECT_TRUE(rig.shared.in_flight.lenient()->empty());
    EXPECT_EQ(*rig.shared.error_text.lenient(), "readback: the renderer is gone");
    EXPECT_FALSE(copy_mailbox_picture(rig.shared, PreviewKey::Main));
}

TEST(ReadbackPolling, FramesLeaveInOrderAndTheOldestIsWaitedForOverTheLimit) {
    ClockRig rig;
    rig.renderer->on_poll = [](const ReadbackTicket&, bool wait) -> Result<ReadbackPoll> {
        if (!wait) {
            return NotArrived{};
        }
        return arrived(1.0, 0.0);
    };
    for (uint64_t n = 1; n <= 3; ++n) {
        PendingFrame frame;
        frame.frame_no = n;
        frame.extra_pictures.push_back({{2, 1}, pending_slot(n)});
        rig.shared.in_flight.lenient()->push_back(std::move(frame));
        drain_in_flight_frames(rig.shared, false, rig.deadline());
    }
    // Three in flight is one over the limit: the oldest was waited for, the others only polled.
    auto queue = rig.shared.in_flight.lenient();
    ASSERT_EQ(queue->size(), 2u);
    EXPECT_EQ(queue->front().frame_no, 2u);
    EXPECT_EQ(rig.shared.stats.lenient()->readback_waits, 1u);
}

TEST(ReadbackPolling, TheSwitchIsOnUnlessItSaysZero) {
    for (const auto& [value, on] : {std::pair<const char*, bool>{nullptr, true},
                                    {"1", true},
                                    {"", true},
                                    {"00", true},
                                    {"0", false},
                                    {" 0 ", false},
                                    {"\t0\n", false}}) {
        EXPECT_EQ(pipelined_readback_from(value), on) << (value ? value : "unset");
    }
}

}  // namespace
}  // namespace tandra::clock
