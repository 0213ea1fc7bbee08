// A renderer on this system's card is not on Direct3D 12: a slot set and the adapter's identity
// both fail with the text that sends the callers to their memory road.

#include <gtest/gtest.h>

#include <string>

#include "gpu/tests/gpu_testing.h"
#include "render/card/shared_slots/shared_slot_set.h"

namespace tandra::render {
namespace {

using gpu::testing::shared_device;

TEST(SharedSlotSet, ARendererOffDirect3D12GetsNoSetAndNoAdapterIdentity) {
    const gpu::Device& device = shared_device();
    const SharedSlotFormat bgra{87, WGPUTextureFormat_BGRA8Unorm};
    for (const char* label : {"web page slot", "display capture slot", "spout slot"}) {
        const Result<SharedSlotSet> set = make_shared_slot_set(device, 1920, 1080, label, bgra);
        ASSERT_FALSE(set) << label;
        EXPECT_EQ(set.error().message, "the renderer isn't on Direct3D 12") << label;
    }
    const Result<uint64_t> luid = renderer_adapter_luid(device);
    ASSERT_FALSE(luid);
    EXPECT_EQ(luid.error().message, "the renderer isn't on Direct3D 12");
}

}  // namespace
}  // namespace tandra::render
