#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "render/card/transport/transport_offer.h"

namespace tandra::render {
namespace {

TEST(TransportOffer, TheOfferFollowsTheSwitchAndTheBackEnd) {
    struct Case {
        std::string name;
        bool shared_memory_only;
        std::optional<D3d12Luid> d3d12;
        uint32_t flags;
        std::vector<uint8_t> luid;
    };
    const std::vector<Case> cases = {
        {"another back end", false, std::nullopt, 1, {}},
        {"shared memory asked for, another back end", true, std::nullopt, 1, {}},
        {"shared memory asked for on Direct3D 12", true, D3d12Luid{0x11223344, 0x55667788}, 1, {}},
        {"Direct3D 12",
         false,
         D3d12Luid{0x11223344, 0x55667788},
         5,
         {0x44, 0x33, 0x22, 0x11, 0x88, 0x77, 0x66, 0x55}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransportOffer offer = transport_offer(c.shared_memory_only, c.d3d12);
        EXPECT_EQ(offer.flags, c.flags);
        EXPECT_EQ(offer.luid, c.luid);
        EXPECT_NE(offer.token, nullptr);
    }
}

// Whatever the switch says, a renderer on this system offers shared memory alone, and every
// renderer has a token of its own.
TEST(TransportOffer, ARendererHereOffersSharedMemoryOnly) {
    for (const char* shm : {"1", "0", ""}) {
        SCOPED_TRACE(std::string("TANDRA_PLUGIN_SHM=") + shm);
        setenv("TANDRA_PLUGIN_SHM", shm, 1);
        TransportOffer first = make_transport_offer();
        TransportOffer second = make_transport_offer();
        EXPECT_EQ(first.flags, transport_bit(FrameTransport::shared_memory));
        EXPECT_TRUE(first.luid.empty());
        EXPECT_NE(first.token, second.token);
    }
    unsetenv("TANDRA_PLUGIN_SHM");
}

TEST(TransportOffer, TransportsThisSystemLacksAreRefusedByName) {
    EXPECT_TRUE(transport_available(FrameTransport::shared_memory).has_value());
    struct Case {
        FrameTransport transport;
        std::string message;
    };
    for (const Case& c :
         {Case{FrameTransport::dmabuf, "dmabuf + sync_file isn't available on this OS"},
          Case{FrameTransport::iosurface, "IOSurface isn't available on this OS"},
          Case{FrameTransport::d3d12, "Direct3D 12 shared textures isn't available on this OS"}}) {
        auto available = transport_available(c.transport);
        ASSERT_FALSE(available.has_value());
        EXPECT_EQ(available.error().message, c.message);
    }
}

}  // namespace
}  // namespace tandra::render
