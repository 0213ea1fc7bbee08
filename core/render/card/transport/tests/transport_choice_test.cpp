#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

#include "render/card/transport/transport_choice.h"

namespace tandra::render {
namespace {

TEST(TransportChoice, TheTransportIsTheBestBothSidesCanDo) {
    struct Case {
        std::optional<uint32_t> host;
        uint32_t offer;
        FrameTransport transport;
    };
    const Case cases[] = {
        {std::nullopt, 0xF, FrameTransport::shared_memory},  // a host that declared nothing
        {0, 1, FrameTransport::shared_memory},
        {0xF, 1, FrameTransport::shared_memory},
        {0x6, 0x7, FrameTransport::dmabuf},
        {0x5, 0x5, FrameTransport::d3d12},
        {0x9, 0x9, FrameTransport::iosurface},
        {0xD, 0x9, FrameTransport::iosurface},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(choose_transport(c.host, c.offer), c.transport)
            << c.host.value_or(99) << " & " << c.offer;
    }
}

}  // namespace
}  // namespace tandra::render
