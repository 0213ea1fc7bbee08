// One sender over the stand-in runtime, whose picture send the test holds: the queue of one
// picture, the drops it counts, the frame the runtime is given and what is sent after the
// sender goes.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <memory>
#include <vector>

#include "output/ndi/ndi_sender.h"
#include "render/sources/ndi_runtime/tests/fixture/stand_in_runtime.h"
#include "testing/poll_until.h"

namespace tandra::ndi {
namespace {

struct HeldSends {
    HeldSends() {
        auto loaded = load_ndi_send_calls(TANDRA_NDI_STAND_IN);
        EXPECT_TRUE(loaded) << (loaded ? "" : loaded.error());
        calls = *loaded;
        network =
            reinterpret_cast<StandInNdiNetworkFn>(dlsym(calls->library, "stand_in_ndi_network"))();
        network->reset();
    }
    ~HeldSends() { network->reset(); }
    void hold(bool held) {
        std::lock_guard lock(network->lock);
        network->video_blocks = held;
        network->changed.notify_all();
    }
    template <typename Read>
    auto read(Read what) {
        std::lock_guard lock(network->lock);
        return what(*network);
    }
    std::shared_ptr<const NdiSendCalls> calls;
    StandInNdiNetwork* network = nullptr;
};

NdiVideoFrame picture() {
    NdiVideoFrame frame;
    frame.width = 4;
    frame.height = 3;
    frame.format = NdiPixelFormat::nv12;
    frame.data = std::make_shared<const std::vector<uint8_t>>(20);  // 4 x (3 + 2)
    return frame;
}

TEST(NdiSender, OnePictureWaitsWhileAnotherIsSentAndAThirdIsDroppedAndCounted) {
    HeldSends sends;
    auto sender = NdiSender::create(sends.calls, "Desk");
    ASSERT_TRUE(sender) << sender.error();
    EXPECT_EQ((*sender)->stats().dropped, 0u);
    sends.hold(true);
    ASSERT_TRUE((*sender)->send_video(picture()));
    // The sender's thread is inside the runtime's send with the first picture.
    ASSERT_TRUE(poll_until([&] { return sends.read([](auto& n) { return n.video_inside; }); }));
    EXPECT_TRUE((*sender)->send_video(picture())) << "the queue of one takes the second";
    EXPECT_FALSE((*sender)->send_video(picture())) << "the third finds it full";
    EXPECT_EQ((*sender)->stats().dropped, 1u);
    sends.hold(false);
    ASSERT_TRUE(poll_until([&] { return (*sender)->stats().frames == 2; }));
    EXPECT_EQ(sends.read([](auto& n) { return n.video_sent; }), 2);
    // A picture too short for its size is neither sent nor counted.
    NdiVideoFrame short_one = picture();
    short_one.data = std::make_shared<const std::vector<uint8_t>>(19);
    ASSERT_TRUE((*sender)->send_video(short_one));
    // Offered until the queue has room again (the short one taken off it).
    ASSERT_TRUE(poll_until([&] { return (*sender)->send_video(picture()); }));
    ASSERT_TRUE(poll_until([&] { return (*sender)->stats().frames == 3; }));
    EXPECT_EQ(sends.read([](auto& n) { return n.video_sent; }), 3) << "the short one not sent";

    sender->reset();
    EXPECT_EQ(sends.read([](auto& n) { return n.senders_destroyed; }), 1);
    EXPECT_EQ(sends.read([](auto& n) { return n.senders_alive; }), 0);
    EXPECT_EQ(sends.read([](auto& n) { return n.video_sent; }), 3) << "nothing after it went";
}

}  // namespace
}  // namespace tandra::ndi
