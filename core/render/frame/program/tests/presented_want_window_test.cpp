// The real program clock and the GPU renderer presenting the program into a window of an Xvfb
// this test starts itself: once the picture reached the window, the main preview's want at the
// window's size answers 0; at another size, or after the window was let go, it answers 1.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>

#include "render/frame/program/gpu_program_renderer.h"
#include "render/frame/program/model_feed.h"
#include "clock/renderer/renderer_handle.h"
#include "clock/renderer/surface_binds.h"
#include "testing/poll_until.h"
#include "two_layer_renderer.h"

#include "testing/x11_test_display.h"  // last: Xlib's macros

namespace tandra {
namespace {

TEST(PresentedWantWindow, TheWantAnswersZeroOnceTheProgramReachedTheWindowAtThatSize) {
    // The renderer's device is made for presenting on this display.
    const testing::X11PresentDisplay x11;
    Display* display = x11.display();
    ASSERT_NE(display, nullptr) << x11.missing();
    {
        constexpr uint32_t width = 64;
        constexpr uint32_t height = 36;
        testing::X11TestWindow window(display, width, height);
        auto model = std::make_shared<const ModelState>(new_collection(64, 36, 30, "Scene"));
        auto feed = std::make_shared<clock::ModelClockFeed>(1, [model] { return model; });
        auto handle = frame_testing::two_layer_renderer_handle();
        handle->state->log = [](std::string_view) {};
        EXPECT_EQ(renderer_want(handle.get(), feed, 0, width, height), 1);
        ASSERT_EQ(surface_bind(handle.get(), 0, window.id(), display, width, height), 0);

        const bool current =
            poll_until([&] { return renderer_want(handle.get(), feed, 0, width, height) == 0; });
        EXPECT_TRUE(current) << "last drawing: " << *handle->state->error_text.strict();
        // Red on the left, blue on the right half: the program itself reaches the window (its
        // presenter shows the picture on a thread of its own).
        EXPECT_TRUE(poll_until([&] {
            return window.pixel(4, height / 2) == 0xFF0000u &&
                   window.pixel(width - 4, height / 2) == 0x0000FFu;
        })) << std::hex
            << window.pixel(4, height / 2) << " " << window.pixel(width - 4, height / 2);
        EXPECT_EQ(renderer_want(handle.get(), feed, 0, width * 2, height * 2), 1);

        ASSERT_EQ(surface_bind(handle.get(), 0, 0, nullptr, 0, 0), 0);
        EXPECT_TRUE(
            poll_until([&] { return renderer_want(handle.get(), feed, 0, width, height) == 1; }));
        free_renderer_handle(std::move(handle));
    }
}

}  // namespace
}  // namespace tandra
