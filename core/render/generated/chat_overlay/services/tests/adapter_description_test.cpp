#include <gtest/gtest.h>

#include "render/generated/chat_overlay/services/adapter_description.h"

namespace tandra::chat_overlay {
namespace {

TEST(AdapterDescription, TextsOfACard) {
    EXPECT_EQ(luid_text(0, 0x1A2B3), "0x00000000_0x0001a2b3");
    EXPECT_EQ(driver_text("", "Mesa 22.3"), "Mesa 22.3");
    EXPECT_EQ(driver_text("radv", ""), "radv");
    EXPECT_EQ(driver_text("radv", "Mesa 22.3"), "radv Mesa 22.3");
    EXPECT_EQ(driver_text("", ""), "");
    EXPECT_EQ(device_type_word(AdapterKind::cpu), "software");
    EXPECT_EQ(backend_word(AdapterBackend::other), "other");
    EXPECT_EQ(backend_word(AdapterBackend::direct3d12), "Direct3D 12");
    EXPECT_TRUE(is_paravirtualized(0x80));
    EXPECT_FALSE(is_paravirtualized(0x40));
    EXPECT_TRUE(is_indirect_display(0x40));
    EXPECT_EQ(automatic_choice_reason(), "the card the graphics API offers for high performance");
}

}  // namespace
}  // namespace tandra::chat_overlay
