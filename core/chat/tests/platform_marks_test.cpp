#include <gtest/gtest.h>

#include <array>
#include <atomic>

#include "chat/image_store.h"
#include "chat/platform_marks.h"

namespace tandra::chat {
namespace {

std::array<uint8_t, 4> at(const ChatImage& image, uint32_t x, uint32_t y) {
    const uint8_t* p = &image.frames[0].pixels[(size_t{y} * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

TEST(PlatformMarks, EveryPlatformHasAMarkInItsColour) {
    struct Case {
        const char* key;
        std::array<uint8_t, 4> edge;    // a point of the mark's coloured ground
        std::array<uint8_t, 4> centre;  // the white sign on it
        uint32_t ex, ey, cx, cy;        // in pixels of the 192-pixel square
    };
    const Case cases[] = {
        {"twitch", {0x91, 0x46, 0xff, 255}, {255, 255, 255, 255}, 40, 40, 88, 72},
        {"youtube", {0xff, 0, 0, 255}, {255, 255, 255, 255}, 24, 96, 96, 96},
        {"kick", {0x53, 0xfc, 0x18, 255}, {0, 0, 0, 255}, 24, 24, 64, 96},
        {"owncast", {0x78, 0x71, 0xff, 255}, {255, 255, 255, 255}, 96, 24, 96, 96},
        {"rumble", {0x85, 0xc7, 0x42, 255}, {255, 255, 255, 255}, 96, 24, 100, 96},
        {"orbisk", {0x2b, 0xb3, 0xc0, 255}, {0x2b, 0xb3, 0xc0, 255}, 96, 24, 96, 96},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const auto mark = platform_mark(std::string("tandra-logo:") + c.key);
        ASSERT_TRUE(mark.has_value());
        EXPECT_EQ(mark->width, platform_mark_side);
        EXPECT_EQ(mark->height, platform_mark_side);
        EXPECT_EQ(at(*mark, c.ex, c.ey), c.edge);
        EXPECT_EQ(at(*mark, c.cx, c.cy), c.centre);
        EXPECT_EQ(at(*mark, 0, 191)[3], 0) << "the corner outside the mark stays clear";
    }
    EXPECT_FALSE(platform_mark("tandra-logo:Twitch"));
    EXPECT_FALSE(platform_mark("tandra-logo:"));
    EXPECT_FALSE(platform_mark("logo:twitch"));
}

TEST(PlatformMarks, TheStoreServesThemAtOnce) {
    std::atomic<uint64_t> generation{0};
    ChatImageStore images(generation, {});
    EXPECT_NE(images.get("tandra-logo:kick"), nullptr);
    EXPECT_FALSE(images.failed("tandra-logo:rumble"));
    EXPECT_EQ(images.get("tandra-logo:myspace"), nullptr);
    EXPECT_TRUE(images.failed("tandra-logo:myspace"));
}

}  // namespace
}  // namespace tandra::chat
