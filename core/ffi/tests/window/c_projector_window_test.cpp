// A projector shown in an X11 window of an Xvfb this program starts itself: the window bound as
// the projector's surface shows the projector's own picture, centred at the canvas's shape, and
// after the window grows the picture fills its new size.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <thread>

#include "ffi/tandra_core.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"
#include "tests/window/first_frame_limit.h"

#include "testing/x11_display_environment.h"  // last: Xlib's macros

namespace tandra {
namespace {

using ffi_testing::commit;
using ffi_testing::first_id;
using tandra::testing::X11TestDisplay;
using tandra::testing::X11TestWindow;

constexpr uint32_t red = 0xFF0000u;
constexpr uint32_t blue = 0x0000FFu;
constexpr uint32_t black = 0x000000u;

std::string colour_source(const std::string& id, const std::string& name, const char* rgb) {
    return ffi_testing::create_source(id, "tandra.color", name) +
           R"(,{"cmd":"set_property","node":")" + id +
           R"(","key":"color","value":{"t":"color","v":)" + rgb + "}}";
}

// A 1920 x 1080 collection with a red scene on air and a blue scene off air.
struct TwoScenes {
    ffi_testing::CoreHandle core = ffi_testing::open_in_memory();
    std::string canvas = first_id(core, "canvases");
    std::string on_air = first_id(core, "scenes");
    std::string off_air = "0192f3a0-7a5e-7000-8000-00000000e001";
    TwoScenes() {
        const std::string red_fill = "0192f3a0-7a5e-7000-8000-00000000e002";
        const std::string blue_fill = "0192f3a0-7a5e-7000-8000-00000000e003";
        commit(core,
               colour_source(red_fill, "Red", R"({"r":1,"g":0,"b":0,"a":1})") + "," +
                   colour_source(blue_fill, "Blue", R"({"r":0,"g":0,"b":1,"a":1})") + "," +
                   ffi_testing::create_scene(off_air, "Off air") + "," +
                   ffi_testing::add_item(
                       on_air, canvas,
                       ffi_testing::source_item("0192f3a0-7a5e-7000-8000-00000000e004", red_fill)) +
                   "," +
                   ffi_testing::add_item(off_air, canvas,
                                         ffi_testing::source_item(
                                             "0192f3a0-7a5e-7000-8000-00000000e005", blue_fill)));
    }
};

TEST(CProjectorWindow, TheWindowShowsTheProjectorsPictureCentredAndFilledAfterAResize) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    TwoScenes scenes;
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    // The want links the collection; no window takes the main preview.
    ASSERT_NE(core_renderer_want(renderer, scenes.core.get(), 0, 64, 36), -1);

    // A square window shows the off-air scene at the canvas's 16 : 9, 64 x 36 in the middle.
    X11TestWindow window(display, 64, 64);
    XSetWindowBackground(display, window.id(), 0x00FF00);  // what nothing drew over stays green
    XClearWindow(display, window.id());
    const uint32_t id = core_projector_open(renderer, scenes.core.get(), 2, scenes.off_air.c_str(),
                                            nullptr, nullptr);
    ASSERT_NE(id, 0u);
    core_projector_resize(renderer, id, 64, 64);
    ASSERT_EQ(core_surface_bind(renderer, 1000 + id, window.id(), display, nullptr, 64, 64), 0);
    EXPECT_TRUE(poll_until([&] { return window.pixel(32, 32) == blue; }, first_frame_limit))
        << std::hex << window.pixel(32, 32) << ", surface state "
        << core_surface_state(renderer, 1000 + id) << ", last error "
        << core_renderer_last_error(renderer);
    struct Spot {
        const char* name;
        uint32_t x, y, colour;
    };
    // (64 - 36) / 2 = 14 rows of black above and below.
    for (const Spot& spot :
         {Spot{"above the picture", 32, 13, black}, Spot{"its top row", 32, 14, blue},
          Spot{"its bottom row", 32, 49, blue}, Spot{"below it", 32, 50, black},
          Spot{"its left edge", 0, 30, blue}, Spot{"its right edge", 63, 30, blue}}) {
        EXPECT_EQ(window.pixel(spot.x, spot.y), spot.colour) << spot.name << std::hex;
    }
    // The window's surface reports it shows pictures: the front end leaves the drawing to it.
    EXPECT_TRUE(
        poll_until([&] { return core_surface_state(renderer, 1000 + id) == 1; }, first_frame_limit))
        << core_surface_state(renderer, 1000 + id) << ": "
        << ffi_testing::take(core_surface_status(renderer, 1000 + id));
    // Presented on the window, the picture is not kept for pulling.
    EXPECT_EQ(core_projector_frame(renderer, id, nullptr, 0, nullptr, nullptr, nullptr), 1);

    // The window grows to the canvas's shape: the picture fills it, corner to corner.
    window.resize(96, 54);
    ASSERT_EQ(core_surface_bind(renderer, 1000 + id, window.id(), display, nullptr, 96, 54), 0);
    core_projector_resize(renderer, id, 96, 54);
    EXPECT_TRUE(poll_until([&] { return window.pixel(95, 53) == blue; }, first_frame_limit))
        << std::hex << window.pixel(95, 53);
    for (const Spot& spot : {Spot{"top left", 0, 0, blue}, Spot{"top right", 95, 0, blue},
                             Spot{"bottom left", 0, 53, blue}, Spot{"middle", 48, 27, blue}}) {
        EXPECT_EQ(window.pixel(spot.x, spot.y), spot.colour) << spot.name << std::hex;
    }
    const std::string stats = ffi_testing::take(core_projector_stats(renderer, id));
    EXPECT_FALSE(stats.starts_with(R"({"frames":0,)")) << "presents count as frames: " << stats;

    // The program's own projector on a second window shows what is on air.
    X11TestWindow second(display, 32, 18);
    const uint32_t program =
        core_projector_open(renderer, scenes.core.get(), 0, nullptr, nullptr, nullptr);
    core_projector_resize(renderer, program, 32, 18);
    ASSERT_EQ(core_surface_bind(renderer, 1000 + program, second.id(), display, nullptr, 32, 18),
              0);
    EXPECT_TRUE(poll_until([&] { return second.pixel(16, 9) == red; }, first_frame_limit))
        << std::hex << second.pixel(16, 9);
    EXPECT_EQ(window.pixel(48, 27), blue) << "each window shows its own projector";

    ASSERT_EQ(core_surface_bind(renderer, 1000 + program, 0, nullptr, nullptr, 0, 0), 0);
    core_projector_close(renderer, program);
    ASSERT_EQ(core_surface_bind(renderer, 1000 + id, 0, nullptr, nullptr, 0, 0), 0);
    core_projector_close(renderer, id);
    core_renderer_free(renderer);
}

TEST(CProjectorWindow, PresentsOntoTheWindowCountInTheStatisticsReportsProjectorPresentTime) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    TwoScenes scenes;
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(core_renderer_want(renderer, scenes.core.get(), 0, 64, 36), -1);
    X11TestWindow window(display, 64, 36);
    const uint32_t id = core_projector_open(renderer, scenes.core.get(), 2, scenes.off_air.c_str(),
                                            nullptr, nullptr);
    ASSERT_NE(id, 0u);
    core_projector_resize(renderer, id, 64, 36);
    ASSERT_EQ(core_surface_bind(renderer, 1000 + id, window.id(), display, nullptr, 64, 36), 0);
    ASSERT_TRUE(poll_until([&] { return window.pixel(32, 18) == blue; }, first_frame_limit))
        << std::hex << window.pixel(32, 18) << ", last error "
        << core_renderer_last_error(renderer);
    // Each report covers the time since the one before; the window keeps being presented.
    std::string stats;
    EXPECT_TRUE(poll_until(
        [&] {
            stats = ffi_testing::take(core_renderer_stats(renderer));
            return stats.find(R"("label":"projector present")") != std::string::npos;
        },
        first_frame_limit))
        << stats;
    ASSERT_EQ(core_surface_bind(renderer, 1000 + id, 0, nullptr, nullptr, 0, 0), 0);
    core_projector_close(renderer, id);
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
