#include "render/common/conversions/slot_descriptions.h"

#include <gtest/gtest.h>

namespace tandra::render {
namespace {

TEST(SlotDescriptions, EveryTextureSlotStartsAtZeroWithPictureRows) {
    auto slots = slot_descriptions(3, 1920);
    ASSERT_EQ(slots.size(), 3u);
    for (const SlotDescription& slot : slots) {
        EXPECT_EQ(slot, (SlotDescription{0, 7680, 0, 0}));
    }
    // The stride is computed in 64 bits.
    EXPECT_EQ(slot_descriptions(1, 0xFFFFFFFFu)[0].row_stride, 0xFFFFFFFFull * 4);
}

}  // namespace
}  // namespace tandra::render
