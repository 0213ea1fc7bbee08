// Work handed to the device's thread: it runs there, when the owner serves it; an owner that
// handed a frame runs the work that comes for it until the thread's step has ended; closing
// refuses what waits and what comes later; frames let go are released on the owner's thread
// only, and never once the present thread was left to finish on its own.

#include <atomic>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "render/card/presenters/device_errands.h"
#include "tests/fake_target.h"

namespace tandra::present {
namespace {

using testing::eventually;

TEST(DeviceErrands, WorkRunsOnTheServingThread) {
    DeviceErrands errands;
    std::thread::id ran_on;
    bool ran = false;
    std::thread present([&] { ran = errands.run([&] { ran_on = std::this_thread::get_id(); }); });
    ASSERT_TRUE(eventually([&] { return ran_on != std::thread::id(); }, [&] { errands.serve(); }));
    present.join();
    EXPECT_TRUE(ran);
    EXPECT_EQ(ran_on, std::this_thread::get_id());
}

// The owner waits for the step however the thread ends it: with work for the device's thread, with
// none (a wake-up that found nothing to draw on), or by closing. The limit is one no run reaches:
// a return means the step's end was seen.
TEST(DeviceErrands, AnOwnerWaitingForAStepRunsItsWorkAndGoesOnWhenItEnds) {
    enum class End { WithWork, WithoutWork, Closed };
    for (const End end : {End::WithWork, End::WithoutWork, End::Closed}) {
        SCOPED_TRACE(static_cast<int>(end));
        DeviceErrands errands;
        std::atomic<bool> owner_waits = false;
        std::atomic<bool> stepped = false;
        std::thread::id ran_on;
        std::thread present([&] {
            while (!owner_waits) {
                std::this_thread::yield();
            }
            if (end == End::WithWork) {
                EXPECT_TRUE(errands.run([&] { ran_on = std::this_thread::get_id(); }));
            }
            if (end == End::Closed) {
                errands.close();
                return;
            }
            stepped = true;
            errands.step_ended();
        });
        owner_waits = true;
        errands.serve_until([&] { return stepped.load(); }, std::chrono::hours(1));
        present.join();
        EXPECT_EQ(ran_on, end == End::WithWork ? std::this_thread::get_id() : std::thread::id());
    }
}

TEST(DeviceErrands, ClosingRefusesWaitingAndLaterWork) {
    DeviceErrands errands;
    std::atomic<bool> answered = false;
    bool result = true;
    std::thread present([&] {
        result = errands.run([] { ADD_FAILURE() << "refused work ran"; });
        answered = true;
    });
    std::this_thread::yield();
    errands.close();
    present.join();
    EXPECT_TRUE(answered);
    EXPECT_FALSE(result);
    EXPECT_FALSE(errands.run([] { ADD_FAILURE() << "work after closing ran"; }));
    errands.serve();
}

TEST(DeviceErrands, FramesLetGoAreReleasedByTheOwner) {
    DeviceErrands errands;
    auto texture = std::make_shared<gpu::Owned<WGPUTexture>>();
    std::weak_ptr<gpu::Owned<WGPUTexture>> watched = texture;
    std::thread([&, frame = PresentFrame{std::move(texture), 1, 1}]() mutable {
        errands.let_go(std::move(frame));
    }).join();
    EXPECT_FALSE(watched.expired());
    errands.serve();
    EXPECT_TRUE(watched.expired());

    auto closing = std::make_shared<gpu::Owned<WGPUTexture>>();
    std::weak_ptr<gpu::Owned<WGPUTexture>> kept = closing;
    errands.close();
    errands.let_go(PresentFrame{std::move(closing), 1, 1});
    EXPECT_FALSE(kept.expired());
    errands.finish(true);  // the thread was waited for: the owner releases what it let go
    EXPECT_TRUE(kept.expired());
}

}  // namespace
}  // namespace tandra::present
