// What the front end gives a present target (the view, the overlay and underlay pictures) and what
// a target answers when its window cannot be presented to.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "clock/renderer/present_answers.h"

namespace tandra {
namespace {

// A handle without a clock thread: nothing ticks, so nothing is ever bound for drawing.
std::unique_ptr<TandraRenderer> bare_handle() {
    auto handle = std::make_unique<TandraRenderer>();
    handle->state = std::make_shared<clock::ClockShared>();
    return handle;
}

TEST(PresentSettings, TheViewsModeIsKeptWithinRangeAndPicturesArePackedOrCleared) {
    auto handle = bare_handle();
    clock::PresentViewRecord view;
    view.window_width = 640;
    view.mode = 9;
    present_view(handle.get(), 0, view);
    ASSERT_TRUE(present_settings(handle.get(), 0));
    EXPECT_EQ(present_settings(handle.get(), 0)->view->mode, 0);
    EXPECT_EQ(present_settings(handle.get(), 0)->view->window_width, 640u);
    view.mode = 2;
    present_view(handle.get(), 0, view);
    EXPECT_EQ(present_settings(handle.get(), 0)->view->mode, 2);

    // Two rows of 2 pixels, 12 bytes apart: packed to 16 bytes without the gaps.
    std::vector<uint8_t> strided(24, 0xEE);
    for (size_t row = 0; row < 2; ++row) {
        for (size_t i = 0; i < 8; ++i) {
            strided[row * 12 + i] = static_cast<uint8_t>(row * 8 + i);
        }
    }
    present_picture(handle.get(), 1001, clock::PresentPictureSlot::overlay, strided.data(), 2, 2,
                    12);
    present_picture(handle.get(), 1001, clock::PresentPictureSlot::underlay, strided.data(), 2, 2,
                    8);
    std::optional<clock::PresentTargetSettings> projector = present_settings(handle.get(), 1001);
    ASSERT_TRUE(projector && projector->overlay && projector->underlay);
    EXPECT_EQ(*projector->overlay->bytes,
              (std::vector<uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    EXPECT_FALSE(projector->view);  // parts not given stay as they were

    // A stride one byte short of a row, a side of 0 and no pixels each clear the picture and
    // leave the other one.
    struct Clearing {
        const char* name;
        const uint8_t* pixels;
        uint32_t width, height;
        uint64_t stride;
    };
    const Clearing clearings[] = {
        {"a stride one byte short", strided.data(), 2, 2, 7},
        {"a width of 0", strided.data(), 0, 2, 12},
        {"no pixels", nullptr, 2, 2, 12},
    };
    for (const Clearing& c : clearings) {
        SCOPED_TRACE(c.name);
        present_picture(handle.get(), 1001, clock::PresentPictureSlot::overlay, strided.data(), 2,
                        2, 12);
        present_picture(handle.get(), 1001, clock::PresentPictureSlot::overlay, c.pixels, c.width,
                        c.height, c.stride);
        projector = present_settings(handle.get(), 1001);
        EXPECT_FALSE(projector->overlay);
        EXPECT_TRUE(projector->underlay);
    }
    // Codes that name no target change nothing.
    present_view(handle.get(), 3, view);
    present_view(handle.get(), -1, view);
    EXPECT_FALSE(present_settings(handle.get(), 3));
    EXPECT_FALSE(present_settings(handle.get(), -1));
}

struct AttachCase {
    const char* name;
    uint32_t kind;
    uint64_t first, second;
    int32_t state;
    std::string note;
};

TEST(PresentAnswers, AWindowThisSystemCannotPresentToAnswersWhy) {
    const AttachCase cases[] = {
        {"one native handle", 1, 0x1234, 0, -1,
         "presenting to a window is not available on this system"},
        {"an XCB window", 2, 0x1234, 0x5678, -1,
         "presenting to a window is not available on this system"},
        {"an X11 window without its display", 3, 0x1234, 0, -1, "no window"},
        {"an X11 window without its id", 3, 0, 0x5678, -1, "no window"},
        {"a Wayland surface without its display", 4, 0x1234, 0, -1, "no Wayland display"},
        {"a Wayland display without a surface", 4, 0, 0x5678, -1, "no Wayland surface"},
        {"neither Wayland handle", 4, 0, 0, -1, "no Wayland display"},
        {"a Metal layer", 5, 0x1234, 0x1234, -1,
         "presenting to a window is not available on this system"},
        {"detached", 0, 0, 0, 0, ""},
    };
    auto handle = bare_handle();
    for (const AttachCase& c : cases) {
        SCOPED_TRACE(c.name);
        present_attach(handle.get(), 2, c.kind, c.first, c.second, 0, 0);
        EXPECT_EQ(present_state(handle.get(), 2), c.state);
        EXPECT_EQ(present_note(handle.get(), 2), c.note);
        EXPECT_EQ(present_count(handle.get(), 2), 0u);
        EXPECT_EQ(present_stats_text(handle.get(), 2), "");
    }
    // Both Wayland handles: attached, waiting for the clock to make its presenter.
    present_attach(handle.get(), 2, 4, 0x1234, 0x5678, 64, 36);
    EXPECT_EQ(present_state(handle.get(), 2), 2);
    EXPECT_EQ(present_note(handle.get(), 2), "");
    ASSERT_EQ(handle->state->surface_bindings.windows_for_tick().size(), 1u);
    EXPECT_TRUE(handle->state->surface_bindings.windows_for_tick()[0].wayland);
    handle->state->surface_bindings.close();
    // Bad handles and targets.
    EXPECT_EQ(present_state(nullptr, 0), -1);
    EXPECT_EQ(present_state(handle.get(), 7), -1);
    EXPECT_EQ(present_note(nullptr, 0), "");
    EXPECT_EQ(present_count(handle.get(), -5), 0u);
    present_attach(nullptr, 0, 1, 1, 1, 1, 1);
    present_kick(handle.get(), 999);
}

}  // namespace
}  // namespace tandra
