// Work handed to the device's thread: it runs there, when the owner serves it; closing refuses
// what waits and what comes later; frames let go are released on the owner's thread only, and
// never once the present thread was left to finish on its own.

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
