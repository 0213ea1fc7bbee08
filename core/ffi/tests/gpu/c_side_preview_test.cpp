// The vertical canvas's preview and the studio-mode preview through the frame copies: each copy
// shows its own scene's picture while the main copy shows the program.

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tandra_core.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"
#include "tests/three_pictures.h"

namespace tandra {
namespace {

using Bgr = std::array<uint8_t, 3>;
constexpr Bgr red{0, 0, 255};
constexpr Bgr green{0, 255, 0};
constexpr Bgr blue{255, 0, 0};

using ffi_testing::ThreePictures;
using ffi_testing::vertical_canvas;

using Copy = int32_t (*)(TandraRenderer*, TandraCore*, uint32_t, uint32_t, uint8_t*, uint64_t);

// Copies until the mailbox holds a picture of the size (or a deadline far beyond any tick).
int32_t copy_when_drawn(ThreePictures& s, Copy copy, uint32_t width, uint32_t height,
                        std::vector<uint8_t>& buffer) {
    buffer.assign(uint64_t{width} * height * 4, 7);
    int32_t answer = 1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (answer == 1 && std::chrono::steady_clock::now() < deadline) {
        answer = copy(s.renderer, s.core.get(), width, height, buffer.data(), buffer.size());
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return answer;
}

size_t pixels_other_than(const std::vector<uint8_t>& bytes, Bgr colour) {
    size_t wrong = 0;
    for (size_t i = 0; i + 3 < bytes.size(); i += 4) {
        if (Bgr{bytes[i], bytes[i + 1], bytes[i + 2]} != colour) {
            ++wrong;
        }
    }
    return wrong;
}

TEST(CSidePreviews, EachCopyShowsItsOwnScene) {
    ThreePictures s;
    struct Case {
        const char* name;
        int32_t target;
        Copy copy;
        uint32_t width;
        uint32_t height;
        Bgr colour;
    };
    const Case cases[] = {
        {"the program", 0, core_frame_copy_main, 64, 36, red},
        {"the vertical canvas", 1, core_frame_copy_vertical, 18, 32, green},
        {"the studio-mode preview", 2, core_frame_copy_studio_preview, 32, 18, blue},
    };
    // All three are wanted at once, so each tick draws all three.
    for (const Case& c : cases) {
        EXPECT_EQ(core_renderer_want(s.renderer, s.core.get(), c.target, c.width, c.height), 1)
            << c.name;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> buffer;
        ASSERT_EQ(copy_when_drawn(s, c.copy, c.width, c.height, buffer), 0)
            << core_renderer_last_error(s.renderer);
        EXPECT_EQ(pixels_other_than(buffer, c.colour), 0u);
    }
    // A new vertical picture raises its own frame number, and the copy took it.
    EXPECT_GE(core_frame_number(s.renderer, 1), 1u);
    EXPECT_NE(core_frame_copy_number(s.renderer, 1), 0u);
}

TEST(CSidePreviews, APreviewFollowsItsSceneAndEndsWithStudioMode) {
    ThreePictures s;
    std::vector<uint8_t> buffer;
    ASSERT_EQ(copy_when_drawn(s, core_frame_copy_studio_preview, 32, 18, buffer), 0);
    EXPECT_EQ(pixels_other_than(buffer, blue), 0u);
    // The red scene goes into the preview: the next pictures show it.
    ffi_testing::commit(s.core, R"({"cmd":"set_preview","scene":")" + s.scene + R"("})");
    bool red_shown = false;
    for (int attempt = 0; attempt < 3000 && !red_shown; ++attempt) {
        ASSERT_EQ(copy_when_drawn(s, core_frame_copy_studio_preview, 32, 18, buffer), 0);
        red_shown = pixels_other_than(buffer, red) == 0;
    }
    EXPECT_TRUE(red_shown);
    // The vertical canvas follows the program once unpinned: its scene has no layer on that
    // canvas, so the picture is no longer green.
    ASSERT_EQ(copy_when_drawn(s, core_frame_copy_vertical, 18, 32, buffer), 0);
    EXPECT_EQ(pixels_other_than(buffer, green), 0u);
    ffi_testing::commit(s.core, R"({"cmd":"set_canvas_program","canvas":")" +
                                    std::string(vertical_canvas) +
                                    R"(","program":{"kind":"follow_main"}})");
    bool green_gone = false;
    for (int attempt = 0; attempt < 3000 && !green_gone; ++attempt) {
        ASSERT_EQ(copy_when_drawn(s, core_frame_copy_vertical, 18, 32, buffer), 0);
        green_gone = pixels_other_than(buffer, green) == buffer.size() / 4;
    }
    EXPECT_TRUE(green_gone);
    // Studio mode ends: the studio-mode preview's picture no longer exists, and a copy leaves
    // the buffer alone.
    ffi_testing::commit(s.core, R"({"cmd":"set_preview","scene":null})");
    std::vector<uint8_t> untouched(32 * 18 * 4, 7);
    EXPECT_EQ(core_frame_copy_studio_preview(s.renderer, s.core.get(), 32, 18, untouched.data(),
                                             untouched.size()),
              2);
    EXPECT_EQ(pixels_other_than(untouched, Bgr{7, 7, 7}), 0u);
}

// The estimate is made over the collection a preview's want gave the renderer: none before.
TEST(CSidePreviews, TheKeepReadyEstimateWaitsForAPreviewsCollection) {
    TandraRenderer* bare = core_renderer_new(nullptr);
    EXPECT_EQ(core_renderer_keep_ready_estimate(bare), nullptr);
    core_renderer_free(bare);

    // Colour fills hold nothing worth keeping ready.
    ThreePictures s;
    EXPECT_EQ(ffi_testing::take(core_renderer_keep_ready_estimate(s.renderer)),
              R"({"bytes":0,"extra_bytes":0,"measured":0,"sources":0})");
}

// Hiding the preview and giving the side previews' wants back leave the program drawn, and a
// side preview wanted again is drawn again.
TEST(CSidePreviews, AReleasedWantIsDrawnAgainWhenWantedAgain) {
    ThreePictures s;
    std::vector<uint8_t> buffer;
    core_renderer_set_preview_hidden(s.renderer, 1);
    core_renderer_set_preview_hidden(s.renderer, 0);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(core_renderer_want(s.renderer, s.core.get(), 1, 18, 32), 1);
        EXPECT_EQ(core_renderer_want(s.renderer, s.core.get(), 2, 32, 18), 1);
        ASSERT_EQ(copy_when_drawn(s, core_frame_copy_vertical, 18, 32, buffer), 0);
        EXPECT_EQ(pixels_other_than(buffer, green), 0u);
        ASSERT_EQ(copy_when_drawn(s, core_frame_copy_studio_preview, 32, 18, buffer), 0);
        EXPECT_EQ(pixels_other_than(buffer, blue), 0u);
        core_renderer_release_vertical_want(s.renderer);
        core_renderer_release_studio_preview_want(s.renderer);
    }
    ASSERT_EQ(copy_when_drawn(s, core_frame_copy_main, 64, 36, buffer), 0);
    EXPECT_EQ(pixels_other_than(buffer, red), 0u);
}

}  // namespace
}  // namespace tandra
