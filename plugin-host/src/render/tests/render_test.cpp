// Pictures from the real host: the studio's shared-memory slots announced, frames drawn into
// them by the sample plug-in, and every way a frame fails.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "plugin/shared/shared_memory.h"
#include "support/host_session.h"

namespace tandra::plugin_host {
namespace {

using namespace host_testing;

struct Slots {
    plugin::SharedMemory memory;
    protocol::FrameSlots message;
};

// Two slots of width x height pictures, one after the other, as the studio makes them.
Slots make_slots(uint64_t instance, uint32_t generation, uint32_t width, uint32_t height) {
    const uint64_t pitch = uint64_t{width} * 4;
    auto memory = plugin::make_shared_memory(pitch * height * 2);
    EXPECT_TRUE(memory);
    protocol::FrameSlots message{instance, generation, width, height, 0, 0, 0,
                                 {{0, pitch, 0, 0}, {pitch * height, pitch, 0, 0}}};
    return Slots{std::move(*memory), std::move(message)};
}

protocol::RenderFrame frame(uint64_t instance, uint64_t request, uint8_t slot, uint32_t generation) {
    return protocol::RenderFrame{instance, request, slot, generation, 1000, 2000, 1.0 / 30, 30};
}

class Render : public ::testing::Test {
  protected:
    void SetUp() override {
        host.start_sample();
        ASSERT_TRUE(host.send(protocol::CreateInstance{5, "pattern", "{}"}));
        ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    }
    void give(const Slots& slots) {
        const int descriptors[] = {slots.memory.fd()};
        ASSERT_TRUE(host.send(slots.message, descriptors));
    }
    // The frame's answer: its failure text, or "done".
    std::string failure(const protocol::RenderFrame& asked) {
        EXPECT_TRUE(host.send(asked));
        while (auto message = host.next()) {
            if (auto* failed = std::get_if<protocol::FrameFailed>(&*message)) {
                EXPECT_EQ(failed->request, asked.request);
                return failed->reason;
            }
            if (std::holds_alternative<protocol::FrameDone>(*message)) {
                return "done";
            }
        }
        ADD_FAILURE() << "no answer to frame " << asked.request;
        return {};
    }
    // Sets the mode and waits until the control thread has taken it: the frames that follow go
    // to the render thread, which takes them in an order of its own.
    void set_mode(const char* mode) {
        ASSERT_TRUE(host.send(protocol::UpdateInstance{
            5, std::string(R"({"mode":{"t":"enum","v":")") + mode + "\"}}"}));
        ASSERT_TRUE(host.send(protocol::CreateInstance{++spare_, "pattern", "{}"}));
        ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    }

    uint64_t spare_ = 100;
    HostSession host;
};

TEST_F(Render, DrawsIntoTheSlotItIsAskedForAndSaysSo) {
    Slots slots = make_slots(5, 3, 64, 32);
    give(slots);
    ASSERT_TRUE(host.send(frame(5, 1, 1, 3)));
    auto done = host.next_of<protocol::FrameDone>();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->instance, 5u);
    EXPECT_EQ(done->request, 1u);
    EXPECT_EQ(done->slot, 1u);
    EXPECT_EQ(done->generation, 3u);
    EXPECT_EQ(done->fence, 0u);
    const size_t slot_bytes = 64 * 4 * 32;
    const uint8_t* memory = slots.memory.data();
    EXPECT_EQ(memory[slot_bytes], 7 + 1);  // the shade plus the request number
    EXPECT_EQ(memory[2 * slot_bytes - 1], 7 + 1);
    EXPECT_EQ(memory[0], 0);  // slot 0 untouched
    ASSERT_TRUE(host.send(frame(5, 2, 0, 3)));
    ASSERT_TRUE(host.next_of<protocol::FrameDone>());
    EXPECT_EQ(memory[0], 7 + 2);
}

TEST_F(Render, FailsFramesWithTheirReasons) {
    Slots slots = make_slots(5, 3, 64, 32);
    give(slots);
    EXPECT_EQ(failure(frame(5, 1, 0, 2)), "its slots for generation 2 aren't set up");
    EXPECT_EQ(failure(frame(5, 2, 2, 3)), "no such slot");
    EXPECT_EQ(failure(frame(6, 3, 0, 3)), "no such instance");
    set_mode("fail");
    EXPECT_EQ(failure(frame(5, 4, 0, 3)), "render() returned -32021 (busy)");
    set_mode("nothing");
    EXPECT_EQ(failure(frame(5, 5, 0, 3)),
              "render() drew nothing (call texture_write, or draw on the GPU and call "
              "texture_gpu_done)");
    set_mode("narrow");
    EXPECT_EQ(failure(frame(5, 6, 0, 3)), "texture_write: a stride of 252 is less than a row (256 bytes)");
    // An instance whose picture is bigger than the slots now: the rows don't fit.
    set_mode("draw");
    ASSERT_TRUE(host.send(protocol::UpdateInstance{5, R"({"width":{"t":"int","v":65}})"}));
    ASSERT_TRUE(host.next_of<protocol::SourceSize>());
    Slots wide = make_slots(5, 4, 64, 32);
    wide.message.width = 65;  // rows of 260 bytes in slots 256 bytes apart
    give(wide);
    EXPECT_EQ(failure(frame(5, 7, 0, 4)), "a slot doesn't fit its shared memory");
}

TEST_F(Render, RefusesSlotsItCantTakeAndForgetsThePreviousOnes) {
    Slots slots = make_slots(5, 3, 64, 32);
    give(slots);
    struct Case {
        uint8_t transport;
        size_t count;
        const char* reason;
    };
    const Case cases[] = {
        {0, 5, "Studio's slots are empty or too many"},
        {0, 0, "Studio's slots are empty or too many"},
        {1, 2, "this host can't take frames by IOSurface"},
        {2, 2, "this host has no D3D12 device"},
        {3, 2, "this host can't take frames by dmabuf + sync_file"},
    };
    for (const Case& c : cases) {
        Slots refused = make_slots(5, 9, 64, 32);
        refused.message.transport = c.transport;
        refused.message.slots.resize(c.count, refused.message.slots.empty()
                                                  ? protocol::FrameSlot{}
                                                  : refused.message.slots[0]);
        give(refused);
        auto error = host.next_of<protocol::InstanceError>();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->reason, std::string("its picture can't be shared with Studio: ") + c.reason);
    }
    EXPECT_EQ(failure(frame(5, 1, 0, 3)), "its slots for generation 3 aren't set up");
    // Memory shorter than the slots need is refused before it is mapped.
    Slots small = make_slots(5, 10, 64, 32);
    small.message.height = 64;
    give(small);
    auto error = host.next_of<protocol::InstanceError>();
    ASSERT_TRUE(error);
    EXPECT_THAT(error->reason, ::testing::StartsWith("its picture can't be shared with Studio: "));
}

TEST_F(Render, ForgetsTheSlotsOfADestroyedInstance) {
    Slots slots = make_slots(5, 1, 64, 32);
    give(slots);
    ASSERT_TRUE(host.send(protocol::DestroyInstance{5}));
    ASSERT_TRUE(host.send(protocol::CreateInstance{5, "pattern", "{}"}));
    ASSERT_TRUE(host.next_of<protocol::InstanceCreated>());
    EXPECT_EQ(failure(frame(5, 1, 0, 1)), "its slots for generation 1 aren't set up");
}

}  // namespace
}  // namespace tandra::plugin_host
