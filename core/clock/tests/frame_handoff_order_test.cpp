// The frames in flight leave in drawing order: a frame whose copies are not all back holds every
// later one, one with nothing to copy leaves at once, and a flush waits for all of them.

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "clock/delivery/readback_polling.h"
#include "clock_fakes.h"

namespace tandra::clock {
namespace {

using testing::ClockRig;

// Each frame's further pictures, one letter each: 'd' came back already, 'p' still on the card
// (it arrives only when waited for).
struct HandoffCase {
    const char* what;
    std::vector<std::string> frames;
    bool flush;
    std::vector<uint64_t> left;  // the frame numbers still in flight after the drain, in order
};

TEST(FrameHandoff, FramesLeaveInOrderOnlyOnceEveryCopyOfTheFrontOneIsBack) {
    const HandoffCase cases[] = {
        {"a frame with nothing to copy leaves at once", {""}, false, {}},
        {"done copies leave", {"d", "dd"}, false, {}},
        {"a pending copy beside a done one holds the frame", {"dp"}, false, {1}},
        {"a later finished frame waits behind it", {"dp", "d"}, false, {1, 2}},
        {"a flush delivers every frame, oldest first", {"dp", "p", "d"}, true, {}},
        {"over the limit the oldest is waited for, the next only polled", {"p", "p", "p"}, false,
         {2, 3}},
    };
    for (const HandoffCase& c : cases) {
        SCOPED_TRACE(c.what);
        ClockRig rig;
        std::set<uint64_t> waited;
        rig.renderer->on_poll = [&](const ReadbackTicket& ticket,
                                    bool wait) -> Result<ReadbackPoll> {
            if (!wait) {
                return NotArrived{};
            }
            waited.insert(ticket.frame_number / 10);
            DrawnFrame frame;
            frame.width = 1;
            frame.height = 1;
            frame.stride = 4;
            frame.pixels.assign(4, 0);
            return frame;
        };
        {
            auto queue = rig.shared.in_flight.lenient();
            uint64_t number = 0;
            for (const std::string& slots : c.frames) {
                PendingFrame frame;
                frame.frame_no = ++number;
                uint64_t copy = 0;
                for (char state : slots) {
                    ExtraPicture extra{{1, 1}, {}};
                    if (state == 'p') {
                        extra.slot.ticket = ReadbackTicket{1, number * 10 + copy};
                    } else {
                        extra.slot.frame = DrawnFrame{};
                    }
                    ++copy;
                    frame.extra_pictures.push_back(std::move(extra));
                }
                queue->push_back(std::move(frame));
            }
        }
        drain_in_flight_frames(rig.shared, c.flush, rig.deadline());
        std::vector<uint64_t> left;
        for (const PendingFrame& frame : *rig.shared.in_flight.lenient()) {
            left.push_back(frame.frame_no);
        }
        EXPECT_EQ(left, c.left);
        if (!c.flush && c.frames.size() <= in_flight_limit) {
            EXPECT_TRUE(waited.empty()) << "within the limit nothing is waited for";
        }
    }
}

}  // namespace
}  // namespace tandra::clock
