// A host attaches an X11 window of an Xvfb this program starts itself to a present target: the
// program's picture is presented into it and the presenter's state, count and statistics say so;
// once detached the target answers as unattached and the window may be destroyed, and the same
// window attached again is presented into anew. A Wayland surface attached reaches its presenter.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "ffi/tandra_core.h"
#include "gpu/surface/tests/weston_server.h"
#include "gpu/surface/window_surface.h"
#include "render/images/picture_reads/tests/gif_testing.h"
#include "testing/poll_until.h"
#include "tests/c_interface_support.h"
#include "tests/small_collection.h"
#include "tests/window/first_frame_limit.h"

#include "testing/x11_display_environment.h"  // last: Xlib's macros

namespace tandra {
namespace {

using ffi_testing::commit;
using ffi_testing::first_id;
using ffi_testing::open_in_memory;
using ffi_testing::take;
using tandra::testing::X11TestDisplay;
using tandra::testing::X11TestWindow;

constexpr const char* red_source = "0192f3a0-7a5e-7000-8000-00000000c101";
constexpr uint32_t x11_window = 3;
constexpr uint32_t wayland_surface = 4;
constexpr uint32_t detach = 0;

// A collection whose program shows a red picture over the whole canvas, in a folder of its own.
struct RedProgram {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tandra-present-XXXXXX").string();
    std::filesystem::path dir = ::mkdtemp(pattern.data());
    ffi_testing::CoreHandle core = open_in_memory();
    RedProgram() {
        const std::string red = (dir / "red.gif").string();
        EXPECT_TRUE(render::testing::write_gif(red, 2, 2, {{0, 0, 2, 2, {0, 0, 0, 0}, 10}}));
        add_red(red);
    }
    ~RedProgram() { std::filesystem::remove_all(dir); }
    void add_red(const std::string& red);
};

void RedProgram::add_red(const std::string& red) {
    const std::string canvas = first_id(core, "canvases");
    const std::string scene = first_id(core, "scenes");
    commit(
        core,
        std::string(R"({"cmd":"create_source","id":")") + red_source +
            R"(","type_id":"tandra.image","name":"Red","props":{"values":{"file":{"t":"path","v":")" +
            red + R"("}}}})" + "," +
            ffi_testing::add_item(
                scene, canvas,
                ffi_testing::source_item("0192f3a0-7a5e-7000-8000-00000000d101", red_source)));
}

TEST(CPresentWindow, TheAttachedWindowIsPresentedIntoUntilDetached) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    RedProgram program;
    auto& core = program.core;
    constexpr uint32_t width = 64;
    constexpr uint32_t height = 36;
    X11TestWindow window(display, width, height);
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_EQ(core_renderer_want(renderer, core.get(), 0, width, height), 1);
    const auto window_handle = static_cast<uint64_t>(window.id());
    const auto display_handle = reinterpret_cast<uint64_t>(display);

    for (int attach = 1; attach <= 2; ++attach) {
        SCOPED_TRACE(attach == 1 ? "attached" : "attached again");
        core_present_attach(renderer, 0, x11_window, window_handle, display_handle, width, height);
        const bool shown = poll_until(
            [&] {
                core_present_kick(renderer, 0);
                return core_present_state(renderer, 0) == 1 &&
                       window.pixel(width / 2, height / 2) == 0xFF0000u;
            },
            first_frame_limit);
        ASSERT_TRUE(shown) << "state " << core_present_state(renderer, 0) << ", note "
                           << take(core_present_note(renderer, 0)) << ", stats "
                           << take(core_present_stats_text(renderer, 0)) << ", pixel " << std::hex
                           << window.pixel(0, 0);
        EXPECT_GT(core_present_count(renderer, 0), 0u);
        EXPECT_EQ(take(core_present_note(renderer, 0)), "");
        const std::string stats = take(core_present_stats_text(renderer, 0));
        EXPECT_NE(stats.find("presented (window 64x36, surface 64x36)"), std::string::npos)
            << stats;

        core_present_attach(renderer, 0, detach, 0, 0, 0, 0);
        EXPECT_EQ(core_present_state(renderer, 0), 0);
        EXPECT_EQ(core_present_count(renderer, 0), 0u);
        EXPECT_EQ(take(core_present_stats_text(renderer, 0)), "");
        // Painted over by hand, so the next attach shows whether it presents anew.
        XSetWindowBackground(display, window.id(), 0x00FF00);
        XClearWindow(display, window.id());
        XSync(display, False);
    }
    core_renderer_free(renderer);
}

TEST(CPresentWindow, TheFrontEndsViewOverlayAndUnderlayAreDrawnIntoTheWindow) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    RedProgram program;
    constexpr uint32_t width = 64;
    constexpr uint32_t height = 36;
    X11TestWindow window(display, width, height);
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_EQ(core_renderer_want(renderer, program.core.get(), 0, width, height), 1);
    core_present_attach(renderer, 0, x11_window, static_cast<uint64_t>(window.id()),
                        reinterpret_cast<uint64_t>(display), width, height);
    const auto shows = [&](uint32_t colour) {
        return poll_until(
            [&] {
                core_present_kick(renderer, 0);
                return window.pixel(width / 2, height / 2) == colour;
            },
            first_frame_limit);
    };
    ASSERT_TRUE(shows(0xFF0000u)) << std::hex << window.pixel(width / 2, height / 2);

    // An opaque green overlay (blue, green, red, alpha; rows 4 bytes longer than the picture)
    // covers the frame.
    const uint64_t stride = width * 4 + 4;
    std::vector<uint8_t> green(stride * height, 0);
    for (uint32_t y = 0; y < height; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            green[y * stride + x * 4 + 1] = 255;
            green[y * stride + x * 4 + 3] = 255;
        }
    }
    core_present_overlay(renderer, 0, green.data(), width, height, stride);
    EXPECT_TRUE(shows(0x00FF00u)) << std::hex << window.pixel(width / 2, height / 2);

    // The overlay cleared and a view with nothing to draw of the canvas: the window is black.
    core_present_overlay(renderer, 0, nullptr, 0, 0, 0);
    TandraPresentView view{};
    view.window_width = width;
    view.window_height = height;
    view.mode = 0;
    core_present_view(renderer, 0, &view);
    EXPECT_TRUE(shows(0x000000u)) << std::hex << window.pixel(width / 2, height / 2);

    // The canvas pixel for pixel at the window's corner: red again.
    view.mode = 1;
    view.area_width = width;
    view.area_height = height;
    view.canvas_rect[2] = width;
    view.canvas_rect[3] = height;
    view.back_mapping[0] = 1;
    view.back_mapping[2] = 1;
    core_present_view(renderer, 0, &view);
    EXPECT_TRUE(shows(0xFF0000u)) << std::hex << window.pixel(width / 2, height / 2);

    // The canvas copied with covered edges, its left edge half across the middle column: that
    // column's pixel is half the frame's red over the underlay, a green picture, and half over
    // black once the underlay is cleared.
    std::vector<uint8_t> under(width * 4 * height, 0);
    for (size_t i = 0; i < under.size(); i += 4) {
        under[i + 1] = 255;
        under[i + 3] = 255;
    }
    view.mode = 2;
    view.canvas_rect[0] = width / 2 - 0.5;
    view.canvas_rect[2] = 1;
    core_present_view(renderer, 0, &view);
    core_present_underlay(renderer, 0, under.data(), width, height, width * 4);
    const auto green_of = [](uint32_t pixel) { return (pixel >> 8) & 0xFFu; };
    const auto red_of = [](uint32_t pixel) { return (pixel >> 16) & 0xFFu; };
    const auto half_over = [&](bool green) {
        return poll_until(
            [&] {
                core_present_kick(renderer, 0);
                const uint32_t pixel = window.pixel(width / 2, height / 2);
                const bool half_red = red_of(pixel) >= 0x70 && red_of(pixel) <= 0x90;
                const bool greened = green_of(pixel) >= 0x70 && green_of(pixel) <= 0x90;
                return half_red && (green ? greened : green_of(pixel) == 0);
            },
            first_frame_limit);
    };
    EXPECT_TRUE(half_over(true)) << std::hex << window.pixel(width / 2, height / 2);
    core_present_underlay(renderer, 0, nullptr, 0, 0, 0);
    EXPECT_TRUE(half_over(false)) << std::hex << window.pixel(width / 2, height / 2);
    core_present_attach(renderer, 0, detach, 0, 0, 0, 0);
    core_renderer_free(renderer);
}

// A Wayland surface of a headless weston started here: the entry takes it to a presenter on the
// clock's next tick, which the pinned graphics library gives no surface, and the target says why.
TEST(CPresentWindow, AnAttachedWaylandSurfaceIsTakenToThePresenterWhichSaysWhyItCannotDraw) {
    tandra::testing::WestonServer server;
    ASSERT_TRUE(server.display()) << tandra::testing::WestonServer::missing();
    tandra::testing::WaylandTestSurface surface(server);
    ASSERT_TRUE(surface.get());
    RedProgram program;
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_EQ(core_renderer_want(renderer, program.core.get(), 0, 64, 36), 1);
    core_present_attach(renderer, 0, wayland_surface, reinterpret_cast<uint64_t>(surface.get()),
                        reinterpret_cast<uint64_t>(server.display()), 64, 36);
    const std::string refusal =
        "no surface on this window: " + std::string(gpu::wayland_surface_refused);
    const bool told = poll_until(
        [&] {
            return core_present_state(renderer, 0) == -1 &&
                   take(core_present_note(renderer, 0)) == refusal;
        },
        first_frame_limit);
    EXPECT_TRUE(told) << "state " << core_present_state(renderer, 0) << ", note "
                      << take(core_present_note(renderer, 0));
    EXPECT_EQ(core_present_count(renderer, 0), 0u);
    EXPECT_GE(wl_display_roundtrip(server.display()), 0);
    core_present_attach(renderer, 0, detach, 0, 0, 0, 0);
    EXPECT_EQ(core_present_state(renderer, 0), 0);
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
