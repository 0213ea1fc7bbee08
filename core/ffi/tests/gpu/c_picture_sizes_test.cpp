// Sizes a host hands the renderer's entry points: a side above 16384, or a width x height that
// wraps in 32 bits, is refused before the size reaches the clock's wants or a picture is copied.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "clock/renderer/present_answers.h"
#include "clock/renderer/renderer_handle.h"
#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"

namespace tandra {
namespace {

using ffi_testing::open_in_memory;

struct SizeCase {
    const char* name;
    uint32_t width;
    uint32_t height;
    bool allowed;
};

// At the limits, one past them, and products whose 32-bit value wraps to 0 or to a small number.
constexpr SizeCase size_cases[] = {
    {"longest row", 16384, 1, true},
    {"longest column", 1, 16384, true},
    {"row one too long", 16385, 1, false},
    {"column one too long", 1, 16385, false},
    {"product wraps to 0", 65536, 65536, false},
    {"product wraps to a small number", 65536 + 64, 65536 + 36, false},
    {"widest number", UINT32_MAX, 1, false},
};

clock::Want main_want(TandraRenderer* renderer) {
    return renderer->state->wants.strict()->at(0);
}

TEST(CPictureSizes, WantsAndCopiesPastTheLimitsAreRefusedAndLeaveTheWantAsItWas) {
    auto core = open_in_memory();
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    const clock::Want earlier{64, 36};
    // A real buffer as long as the asked size says wherever that fits in memory, so only the
    // size check can refuse the copy.
    std::vector<uint8_t> buffer(uint64_t{16385} * 4);
    for (const SizeCase& c : size_cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GE(core_renderer_want(renderer, core.get(), 0, earlier.width, earlier.height), 0);
        const int32_t want = core_renderer_want(renderer, core.get(), 0, c.width, c.height);
        if (c.allowed) {
            EXPECT_GE(want, 0);
            EXPECT_EQ(main_want(renderer), (clock::Want{c.width, c.height}));
        } else {
            EXPECT_EQ(want, -1);
            EXPECT_EQ(main_want(renderer), earlier);
        }

        ASSERT_GE(core_renderer_want(renderer, core.get(), 0, earlier.width, earlier.height), 0);
        const uint64_t needed = uint64_t{c.width} * c.height * 4;
        const uint64_t told = needed <= buffer.size() ? buffer.size() : needed;
        const int32_t copy =
            core_frame_copy_main(renderer, core.get(), c.width, c.height, buffer.data(), told);
        if (c.allowed) {
            EXPECT_GE(copy, 0);
            EXPECT_EQ(main_want(renderer), (clock::Want{c.width, c.height}));
        } else {
            EXPECT_EQ(copy, -1);
            EXPECT_STREQ(core_renderer_last_error(renderer), "bad size or buffer");
            EXPECT_EQ(main_want(renderer), earlier);
        }
    }
    core_renderer_free(renderer);
}

TEST(CPictureSizes, OverlaysAndUnderlaysPastTheLimitsClearThePictureWithoutReadingIt) {
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    // Enough rows of bytes for the sizes one past a side; the wrapping sizes point at the same
    // block, which a copy would read far past.
    std::vector<uint8_t> pixels(uint64_t{16385} * 4, 0x7F);
    const std::vector<uint8_t> small(2 * 2 * 4, 0x40);
    using Present =
        void (*)(TandraRenderer*, int32_t, const uint8_t*, uint32_t, uint32_t, uint64_t);
    struct Slot {
        const char* name;
        Present present;
        std::optional<clock::PresentPictureCopy> clock::PresentTargetSettings::*picture;
    };
    const Slot slots[] = {
        {"overlay", core_present_overlay, &clock::PresentTargetSettings::overlay},
        {"underlay", core_present_underlay, &clock::PresentTargetSettings::underlay},
    };
    for (const Slot& slot : slots) {
        for (const SizeCase& c : size_cases) {
            SCOPED_TRACE(std::string(slot.name) + ": " + c.name);
            slot.present(renderer, 0, small.data(), 2, 2, 8);
            slot.present(renderer, 0, pixels.data(), c.width, c.height, uint64_t{c.width} * 4);
            const std::optional<clock::PresentTargetSettings> settings =
                present_settings(renderer, 0);
            ASSERT_TRUE(settings);
            const std::optional<clock::PresentPictureCopy>& held = (*settings).*slot.picture;
            if (c.allowed) {
                ASSERT_TRUE(held);
                EXPECT_EQ(held->width, c.width);
                EXPECT_EQ(held->height, c.height);
                EXPECT_EQ(held->bytes->size(), pixels.size() - 4);
            } else {
                EXPECT_FALSE(held);
            }
        }
    }
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
