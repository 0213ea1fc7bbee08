#include "chat/platform_keys.h"

#include <gtest/gtest.h>

namespace tandra::chat {
namespace {

TEST(PlatformKeys, PlainQuotedAndShownForms) {
    EXPECT_EQ(platform_map_key(ChatPlatform::twitch), "\"twitch\"");
    EXPECT_EQ(platform_map_key(ChatPlatform::kick), "\"kick\"");
    EXPECT_EQ(platform_map_key(ChatPlatform::orbisk), "\"orbisk\"");
    EXPECT_EQ(chat_platform_key(ChatPlatform::rumble), "rumble");
    EXPECT_EQ(platform_key_value(ChatPlatform::twitch), json::Value("twitch"));
    EXPECT_EQ(chat_platform_display_name(ChatPlatform::youtube), "YouTube");
}

TEST(RotationPhase, FadesOutThenIn) {
    struct PhaseCase {
        int64_t t;
        int64_t index;
        float opacity;
    };
    const PhaseCase cases[] = {
        {0, 0, 1.0f},    {450, 0, 0.5f},  {900, 1, 0.0f},  {1350, 1, 0.5f}, {1800, 1, 1.0f},
        {5199, 1, 1.0f}, {5200, 1, 1.0f}, {5650, 1, 0.5f}, {-7, 0, 1.0f},
    };
    for (const PhaseCase& c : cases) {
        const RotationPhase phase = rotation_phase(c.t);
        EXPECT_EQ(phase.index, c.index) << c.t;
        EXPECT_NEAR(phase.opacity, c.opacity, 1e-6) << c.t;
    }
}

}  // namespace
}  // namespace tandra::chat
