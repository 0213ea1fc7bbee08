#include <gtest/gtest.h>

#include <sys/mman.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>

#include "plugin/shared/descriptor_passing.h"
#include "plugin/shared/shared_memory.h"
#include "plugin/shared/unique_fd.h"
#include "render/card/transport/transport_offer.h"
#include "render/sources/plugin_frames/frame_size.h"
#include "render/sources/plugin_frames/plugin_slots.h"

namespace tandra::render::plugin_frames {
namespace {

using tandra::plugin::receive_descriptors;
using tandra::plugin::send_descriptors;

// A host's size is refused before any memory is mapped for it: a size past the card's largest
// texture must never turn into a memory file of width x height x 12 bytes.
TEST(PluginFrameSlots, AFrameSizeTheCardCantTakeIsRefusedBeforeMemoryIsMapped) {
    struct Case {
        FrameSize size;
        uint32_t max_dimension;
        bool fits;
    };
    const Case cases[] = {
        {{0, 360}, 16384, false},
        {{640, 0}, 16384, false},
        {{16385, 1}, 16384, false},
        {{1, 16385}, 16384, false},
        {{100000, 100000}, 16384, false},
        {{16384, 1}, 16384, true},
        {{1, 1}, 16384, true},
        // Within a huge limit, only the 64-bit product stops the size.
        {{0xFFFFFFFF, 0xFFFFFFFF}, 0xFFFFFFFF, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width) + " x " + std::to_string(c.size.height));
        EXPECT_EQ(plugin_frame_size_fits(c.size, c.max_dimension), c.fits);
        auto slots = make_plugin_slots(FrameTransport::shared_memory, c.size, c.max_dimension);
        if (c.fits) {
            ASSERT_TRUE(slots.has_value()) << slots.error().message;
        } else {
            ASSERT_FALSE(slots.has_value());
            EXPECT_EQ(slots.error().message, "Its frame size exceeds this GPU's limits");
        }
    }
}

TEST(PluginFrameSlots, SharedMemoryHoldsThreeSlotsOneAfterAnother) {
    auto slots = make_plugin_slots(FrameTransport::shared_memory, {5, 3}, 4096);
    ASSERT_TRUE(slots.has_value()) << slots.error().message;
    EXPECT_EQ(slots->memory.size(), 5u * 4 * 3 * 3);
    EXPECT_EQ(slots->slots[0].offset, 0u);
    EXPECT_EQ(slots->slots[1].offset, 60u);
    EXPECT_EQ(slots->slots[2].offset, 120u);
    for (const SlotDescription& slot : slots->slots) {
        EXPECT_EQ(slot.row_stride, 20u);
    }
    // The host's descriptor is its own, and reaches the same bytes.
    ASSERT_EQ(slots->handles.size(), 1u);
    EXPECT_NE(slots->handles[0].get(), slots->memory.fd());
    void* host = ::mmap(nullptr, 180, PROT_READ | PROT_WRITE, MAP_SHARED, slots->handles[0].get(), 0);
    ASSERT_NE(host, MAP_FAILED);
    static_cast<uint8_t*>(host)[125] = 0xAB;
    EXPECT_EQ(slots->memory.bytes()[125], 0xAB);
    ::munmap(host, 180);
}

TEST(PluginFrameSlots, KindsWithoutAFacilityHereAreRefusedByName) {
    struct Case {
        FrameTransport transport;
        std::string error;
    };
    const Case cases[] = {
        {FrameTransport::dmabuf, "dmabuf + sync_file isn't available on this OS"},
        {FrameTransport::iosurface, "IOSurface isn't available on this OS"},
        {FrameTransport::d3d12, "the renderer isn't on Direct3D 12"},
    };
    for (const Case& c : cases) {
        auto slots = make_plugin_slots(c.transport, {8, 8}, 4096);
        ASSERT_FALSE(slots.has_value());
        EXPECT_EQ(slots.error().message, c.error);
    }
    auto empty = make_shared_memory(0);
    ASSERT_FALSE(empty.has_value());
    EXPECT_EQ(empty.error().message, "empty shared memory");
}

// The host's end of the socket gets a descriptor of its own that maps the studio's slots.
TEST(PluginFrameSlots, TheSlotDescriptorCrossesAUnixSocket) {
    int ends[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, ends), 0);
    UniqueFd studio(ends[0]);
    UniqueFd host(ends[1]);
    auto slots = make_plugin_slots(FrameTransport::shared_memory, {2, 2}, 4096);
    ASSERT_TRUE(slots.has_value()) << slots.error().message;
    const uint8_t message[] = {'s', 'l', 'o', 't', 's'};
    const int handles[] = {slots->handles[0].get()};
    auto sent = send_descriptors(studio.get(), message, handles);
    ASSERT_TRUE(sent.has_value()) << sent.error().message;

    auto received = receive_descriptors(host.get(), 64);
    ASSERT_TRUE(received.has_value()) << received.error().message;
    EXPECT_EQ(std::string(received->message.begin(), received->message.end()), "slots");
    ASSERT_EQ(received->descriptors.size(), 1u);
    const size_t size = slots->memory.size();
    void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED,
                          received->descriptors[0].get(), 0);
    ASSERT_NE(mapped, MAP_FAILED);
    std::memset(static_cast<uint8_t*>(mapped) + slots->slots[2].offset, 0x5A, 16);
    EXPECT_EQ(slots->memory.bytes()[slots->slots[2].offset + 15], 0x5A);
    ::munmap(mapped, size);
}

}  // namespace
}  // namespace tandra::render::plugin_frames
