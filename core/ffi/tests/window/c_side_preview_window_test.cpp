// The vertical canvas's preview and the studio-mode preview presented into X11 windows of an
// Xvfb this program starts itself: each window bound to its target shows that target's picture
// beside a window showing the program.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tandra_core.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/three_pictures.h"
#include "tests/window/first_frame_limit.h"

#include "testing/x11_display_environment.h"  // last: Xlib's macros

namespace tandra {
namespace {

using ffi_testing::take;
using tandra::testing::X11TestDisplay;
using tandra::testing::X11TestWindow;

constexpr uint32_t x11_window = 3;
constexpr uint32_t detach = 0;

TEST(CSidePreviewWindows, EachWindowShowsItsTargetsPicture) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    ffi_testing::ThreePictures s;
    struct Case {
        const char* name;
        int32_t target;
        uint32_t width;
        uint32_t height;
        uint32_t colour;  // 0xRRGGBB
    };
    const Case cases[] = {
        {"the program", 0, 64, 36, 0xFF0000u},
        {"the vertical canvas", 1, 18, 32, 0x00FF00u},
        {"the studio-mode preview", 2, 32, 18, 0x0000FFu},
    };
    std::vector<std::unique_ptr<X11TestWindow>> windows;
    // All three are bound at once, so one tick presents into each.
    for (const Case& c : cases) {
        windows.push_back(std::make_unique<X11TestWindow>(display, c.width, c.height));
        // Side by side: a window covered by another would read back the other's pixels.
        XMoveWindow(display, windows.back()->id(), static_cast<int>(100 * windows.size()), 0);
        XSync(display, False);
        core_present_attach(s.renderer, c.target, x11_window,
                            static_cast<uint64_t>(windows.back()->id()),
                            reinterpret_cast<uint64_t>(display), c.width, c.height);
    }
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.name);
        const bool shown = poll_until(
            [&] {
                core_present_kick(s.renderer, c.target);
                return core_present_state(s.renderer, c.target) == 1 &&
                       windows[i]->pixel(c.width / 2, c.height / 2) == c.colour;
            },
            first_frame_limit);
        EXPECT_TRUE(shown) << "state " << core_present_state(s.renderer, c.target) << ", note "
                           << take(core_present_note(s.renderer, c.target)) << ", stats "
                           << take(core_present_stats_text(s.renderer, c.target)) << ", pixel "
                           << std::hex << windows[i]->pixel(c.width / 2, c.height / 2);
        EXPECT_EQ(take(core_present_note(s.renderer, c.target)), "");
    }
    for (const Case& c : cases) {
        core_present_attach(s.renderer, c.target, detach, 0, 0, 0, 0);
    }
}

TEST(CSidePreviewWindows, AStudioWindowWithoutStudioModeKeepsItsPresenter) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    ffi_testing::ThreePictures s;
    X11TestWindow window(display, 32, 18);
    core_present_attach(s.renderer, 2, x11_window, static_cast<uint64_t>(window.id()),
                        reinterpret_cast<uint64_t>(display), 32, 18);
    ASSERT_TRUE(poll_until(
        [&] {
            core_present_kick(s.renderer, 2);
            return window.pixel(16, 9) == 0x0000FFu;
        },
        first_frame_limit));
    // Studio mode ends: nothing more is drawn, which is no failure of the window; the main
    // preview goes on.
    ffi_testing::commit(s.core, R"({"cmd":"set_preview","scene":null})");
    X11TestWindow main(display, 64, 36);
    XMoveWindow(display, main.id(), 100, 0);
    XSync(display, False);
    core_present_attach(s.renderer, 0, x11_window, static_cast<uint64_t>(main.id()),
                        reinterpret_cast<uint64_t>(display), 64, 36);
    ASSERT_TRUE(poll_until(
        [&] {
            core_present_kick(s.renderer, 0);
            return main.pixel(32, 18) == 0xFF0000u;
        },
        first_frame_limit));
    EXPECT_NE(core_present_state(s.renderer, 2), -1);
    EXPECT_EQ(take(core_present_note(s.renderer, 2)), "");
    core_present_attach(s.renderer, 2, detach, 0, 0, 0, 0);
    core_present_attach(s.renderer, 0, detach, 0, 0, 0, 0);
}

}  // namespace
}  // namespace tandra
