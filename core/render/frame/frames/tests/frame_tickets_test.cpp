#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <variant>
#include <vector>

#include "render/frame/frames/deliver_frame.h"
#include "render/frame/frames/frame_tickets.h"
#include "render/frame/frames/tests/frame_testing.h"
#include "testing/poll_until.h"

namespace tandra::render {
namespace {

using testing::RoadFixture;

const std::vector<uint8_t> two_by_two{10, 20, 30, 255, 40, 50, 60, 255,
                                      70, 80, 90, 255, 1,  2,  3,  4};

FrameOutputRequest rgba_only() {
    FrameOutputRequest request;
    request.rgba = true;
    return request;
}

RenderResult<FrameTicket> queue(RoadFixture& f, const GpuPicture& picture,
                                const FrameOutputRequest& request) {
    return queue_frame_ticket(f.road, f.encoder(), picture, FrameResult{}, 2, 2, request,
                              FrameClock::now());
}

TEST(FrameTickets, AFrameIsCollectedOnceWithoutBlockingAndThenIsGone) {
    RoadFixture f;
    GpuPicture picture = f.picture(2, 2, two_by_two);
    auto ticket = queue(f, picture, rgba_only());
    ASSERT_TRUE(ticket) << ticket.error().text;
    EXPECT_EQ(ticket->renderer_id, 7u);

    std::optional<FrameOutputs> outputs;
    std::optional<std::string> failure;
    poll_until([&] {
        auto taken = take_ready_frame(f.road, *ticket);
        if (!taken) {
            failure = taken.error().text;
        } else if (auto* ready = std::get_if<FrameOutputs>(&*taken)) {
            outputs = std::move(*ready);
        }
        return failure || outputs;
    });
    ASSERT_FALSE(failure) << *failure;
    ASSERT_TRUE(outputs);
    EXPECT_EQ(outputs->rgba, two_by_two);
    EXPECT_FALSE(outputs->nv12 || outputs->preview || outputs->yuyv);

    struct Case {
        FrameTicket ticket;
        std::string text;
    };
    const Case cases[] = {
        {*ticket, "that frame's readback is gone"},
        {{8, ticket->frame_number}, "that frame was submitted to another renderer"},
    };
    for (const Case& c : cases) {
        auto again = take_ready_frame(f.road, c.ticket);
        ASSERT_FALSE(again);
        EXPECT_EQ(again.error(), (RenderError{RenderError::Kind::Readback, c.text}));
        auto waited = wait_frame_ticket(f.road, c.ticket);
        ASSERT_FALSE(waited);
        EXPECT_EQ(waited.error(), (RenderError{RenderError::Kind::Readback, c.text}));
    }
}

TEST(FrameTickets, AFullRingRefusesTheNextFrameAndStaysAsItWas) {
    RoadFixture f;
    GpuPicture picture = f.picture(2, 2, two_by_two);
    std::vector<FrameTicket> tickets;
    for (size_t i = 0; i < PendingRing::default_limit; ++i) {
        auto ticket = queue(f, picture, i % 2 == 0 ? rgba_only() : FrameOutputRequest{});
        ASSERT_TRUE(ticket) << ticket.error().text;
        tickets.push_back(*ticket);
    }
    for (const FrameOutputRequest& request : {rgba_only(), FrameOutputRequest{}}) {
        auto refused = queue(f, picture, request);
        ASSERT_FALSE(refused);
        EXPECT_EQ(refused.error(),
                  (RenderError{RenderError::Kind::Readback, "too many frames in flight"}));
        EXPECT_EQ(f.road.ring.size(), PendingRing::default_limit);
    }
    // Every frame in the ring is still collected, in any order.
    for (size_t i = tickets.size(); i-- > 0;) {
        auto outputs = wait_frame_ticket(f.road, tickets[i]);
        ASSERT_TRUE(outputs) << outputs.error().text;
        EXPECT_EQ(outputs->rgba.has_value(), i % 2 == 0);
        if (outputs->rgba) {
            EXPECT_EQ(*outputs->rgba, two_by_two);
        }
    }
    EXPECT_EQ(f.road.ring.size(), 0u);
}

// The mapping callbacks of a frame let go while its read-back is still pending write only into
// the completion record they keep alive themselves (run under the address sanitizer).
TEST(FrameTickets, AFrameLetGoWhileItsMappingIsPendingLeavesNothingToWriteInto) {
    RoadFixture f;
    GpuPicture picture = f.picture(2, 2, two_by_two);
    auto ticket = queue(f, picture, rgba_only());
    ASSERT_TRUE(ticket) << ticket.error().text;
    std::weak_ptr<ReadbackCompletion> completion;
    {
        std::optional<PendingReadback> entry = f.road.ring.remove(ticket->frame_number);
        ASSERT_TRUE(entry);
        completion = entry->completion;
    }                                    // its buffers go with it, the mapping not yet answered
    EXPECT_FALSE(completion.expired());  // held by the pending callback
    // The next frame's wait runs the callbacks that are due, the let-go frame's among them.
    auto next = queue(f, picture, rgba_only());
    ASSERT_TRUE(next) << next.error().text;
    auto outputs = wait_frame_ticket(f.road, *next);
    ASSERT_TRUE(outputs) << outputs.error().text;
    EXPECT_EQ(*outputs->rgba, two_by_two);
    f.road.device.poll();
    EXPECT_TRUE(completion.expired());
    EXPECT_FALSE(wait_frame_ticket(f.road, *ticket));  // gone from the ring
}

TEST(FrameTickets, AFrameWithoutReadBackIsDoneAtOnceWithItsResult) {
    RoadFixture f;
    GpuPicture picture = f.picture(2, 2, two_by_two);
    FrameResult result;
    result.layers = 3;
    auto ticket =
        queue_frame_ticket(f.road, f.encoder(), picture, result, 2, 2, {}, FrameClock::now());
    ASSERT_TRUE(ticket) << ticket.error().text;
    auto outputs = wait_frame_ticket(f.road, *ticket);
    ASSERT_TRUE(outputs) << outputs.error().text;
    EXPECT_EQ(outputs->result.layers, 3u);
    EXPECT_FALSE(outputs->rgba || outputs->nv12 || outputs->preview || outputs->yuyv);
    EXPECT_LT(outputs->result.readback_wait_ms, 1000.0);
}

TEST(FrameTickets, TheHangTestFailsTheNextWaitOnceAsAHungCard) {
    RoadFixture f;
    GpuPicture picture = f.picture(2, 2, two_by_two);
    const std::string hang = "the GPU didn't finish a frame in 5 s (the graphics driver hung)";
    f.health.set_hang_test();
    auto first = queue(f, picture, rgba_only());
    ASSERT_TRUE(first);
    auto failed = wait_frame_ticket(f.road, *first);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error(), (RenderError{RenderError::Kind::DeviceLost, hang}));
    EXPECT_EQ(f.printed.back(),
              "graphics: DEVICE HUNG: " + hang + "; nothing more is drawn on it\n");
    EXPECT_EQ(f.road.ring.size(), 0u);  // its buffers went while their mappings were pending

    auto second = queue(f, picture, rgba_only());
    ASSERT_TRUE(second);
    auto outputs = wait_frame_ticket(f.road, *second);
    ASSERT_TRUE(outputs) << outputs.error().text;
    EXPECT_EQ(outputs->rgba, two_by_two);
}

TEST(FrameTickets, AFrameNotFinishedFiveSecondsAfterItsSubmitFailsAsAHungCard) {
    RoadFixture f;
    FrameClock::time_point now = FrameClock::now();
    f.road.now = [&] { return now; };
    // An entry whose one mapping never answers.
    PendingReadback stuck;
    stuck.outputs.emplace_back().planes.emplace_back();
    stuck.submitted = now;
    const uint64_t number = *f.road.ring.push(std::move(stuck));
    const FrameTicket ticket{7, number};

    now += std::chrono::milliseconds(4999);
    auto early = take_ready_frame(f.road, ticket);
    ASSERT_TRUE(early);
    EXPECT_TRUE(std::holds_alternative<NotReady>(*early));
    now += std::chrono::milliseconds(1);
    auto late = take_ready_frame(f.road, ticket);
    ASSERT_FALSE(late);
    EXPECT_EQ(late.error().kind, RenderError::Kind::DeviceLost);
    EXPECT_EQ(f.road.ring.size(), 0u);
}

TEST(FrameTickets, AMappingThatFailedIsReportedAtOnce) {
    RoadFixture f;
    PendingReadback failing;
    failing.outputs.emplace_back().planes.emplace_back();
    failing.label = "readback copy";
    failing.submitted = FrameClock::now();
    failing.completion->fail("the buffer was destroyed");
    const uint64_t number = *f.road.ring.push(std::move(failing));
    auto taken = take_ready_frame(f.road, {7, number});
    ASSERT_FALSE(taken);
    EXPECT_EQ(taken.error(), (RenderError{RenderError::Kind::Readback,
                                          "readback copy: the buffer was destroyed"}));
}

}  // namespace
}  // namespace tandra::render
