#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "render/frame/previews/pack_request.h"

namespace tandra::render::previews {
namespace {

// The caller's buffer is sized from its own width, height and count; the request is refused
// rather than rendered at another size or count that would not fit it.
TEST(PackFramesRequest, SizesAndCountsOutsideTheLimitsAreRefusedNotClamped) {
    const std::vector<uint8_t> picture(size_t{4097} * 4 * 4);
    const std::span<const uint8_t> given(picture);
    struct Case {
        uint32_t width, height;
        size_t frames;
        std::optional<size_t> buffer;
        std::string error;  // empty: accepted
    };
    const Case cases[] = {
        {0, 4, 1, std::nullopt, "pack_frames renders 1 to 4096 pixels a side, not 0 x 4"},
        {4, 0, 1, std::nullopt, "pack_frames renders 1 to 4096 pixels a side, not 4 x 0"},
        {4097, 4, 1, std::nullopt, "pack_frames renders 1 to 4096 pixels a side, not 4097 x 4"},
        {4, 5000, 1, std::nullopt, "pack_frames renders 1 to 4096 pixels a side, not 4 x 5000"},
        {4, 4, 0, std::nullopt, "pack_frames renders 1 to 64 frames a call, not 0"},
        {4, 4, 65, std::nullopt, "pack_frames renders 1 to 64 frames a call, not 65"},
        {4, 4, 64, std::nullopt, ""},
        {4096, 4, 1, std::nullopt, ""},
        {4, 4, 3, 191,
         "pack_frames: a buffer of 191 bytes can't hold 3 frames of 4 x 4 (192 bytes)"},
        {4, 4, 3, 192, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " +
                     std::to_string(c.frames));
        auto plan = plan_pack_frames({c.width, c.height, c.frames, given, given, c.buffer});
        if (c.error.empty()) {
            ASSERT_TRUE(plan.has_value()) << plan.error().message;
            EXPECT_EQ(plan->width, c.width);
            EXPECT_EQ(plan->height, c.height);
            EXPECT_EQ(plan->frame_bytes, size_t{c.width} * c.height * 4);
            EXPECT_EQ(plan->total_bytes, plan->frame_bytes * c.frames);
        } else {
            ASSERT_FALSE(plan.has_value());
            EXPECT_EQ(plan.error().message, c.error);
        }
    }
}

TEST(PackFramesRequest, TheModeSaysWhichPicturesWereGiven) {
    const std::vector<uint8_t> full(2 * 2 * 4);
    const std::vector<uint8_t> short_picture(2 * 2 * 4 - 1);
    using Picture = std::optional<std::span<const uint8_t>>;
    const Picture none;
    const Picture given{full};
    const Picture cut{short_picture};
    struct Case {
        Picture from, to;
        std::optional<PackMode> mode;  // none: refused
    };
    const Case cases[] = {
        {given, given, PackMode::both},
        {none, given, PackMode::only_to},
        {given, none, PackMode::only_from},
        {none, none, std::nullopt},
        {cut, given, std::nullopt},
        {none, cut, std::nullopt},
    };
    for (const Case& c : cases) {
        auto plan = plan_pack_frames({2, 2, 1, c.from, c.to, std::nullopt});
        if (c.mode) {
            ASSERT_TRUE(plan.has_value()) << plan.error().message;
            EXPECT_EQ(plan->mode, *c.mode);
        } else {
            ASSERT_FALSE(plan.has_value());
            EXPECT_EQ(plan.error().message, "pack_frames needs a picture of the size given");
        }
    }
}

}  // namespace
}  // namespace tandra::render::previews
