// A host binds an X11 window of an Xvfb this program starts itself to the renderer's main preview
// surface: the program's picture appears in the window, follows the scene taken on air, and once
// the window is unbound nothing more is drawn into it, so the host may destroy it.

#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <string>
#include <thread>

#include "ffi/tandra_core.h"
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

constexpr const char* red_source = "0192f3a0-7a5e-7000-8000-00000000c001";
constexpr const char* blue_source = "0192f3a0-7a5e-7000-8000-00000000c002";
constexpr const char* blue_scene = "0192f3a0-7a5e-7000-8000-00000000a002";

// A picture source showing a 2 x 2 GIF of one colour of the test palette (0 red, 2 blue).
std::string picture_source(const char* id, const char* name, const std::string& file) {
    return std::string(R"({"cmd":"create_source","id":")") + id +
           R"(","type_id":"tandra.image","name":")" + name +
           R"(","props":{"values":{"file":{"t":"path","v":")" + file + R"("}}}})";
}

struct PictureFiles {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "tandra-window-XXXXXX").string();
    std::filesystem::path dir = ::mkdtemp(pattern.data());
    std::string red = (dir / "red.gif").string();
    std::string blue = (dir / "blue.gif").string();
    PictureFiles() {
        EXPECT_TRUE(render::testing::write_gif(red, 2, 2, {{0, 0, 2, 2, {0, 0, 0, 0}, 10}}));
        EXPECT_TRUE(render::testing::write_gif(blue, 2, 2, {{0, 0, 2, 2, {2, 2, 2, 2}, 10}}));
    }
    ~PictureFiles() { std::filesystem::remove_all(dir); }
};

std::string surface_text(char* text) {
    return text ? take(text) : "(null)";
}

TEST(CSurfaceWindow, BadBindsAreRefused) {
    TandraRenderer* renderer = core_renderer_new(nullptr);
    int dummy = 0;
    EXPECT_EQ(core_surface_bind(nullptr, 0, 0x400001, &dummy, nullptr, 64, 36), -1);
    EXPECT_EQ(core_surface_bind(renderer, 3, 0x400001, &dummy, nullptr, 64, 36), -1);
    EXPECT_EQ(core_surface_bind(renderer, 0, 0x400001, nullptr, nullptr, 64, 36), -1);
    EXPECT_EQ(core_surface_bind(renderer, 0, 0, nullptr, nullptr, 0, 0), 0);  // nothing bound
    core_surface_wake(nullptr, 0, 0);
    core_surface_wake(renderer, 0, 0);
    core_renderer_free(renderer);
}

TEST(CSurfaceWindow, TheBoundWindowShowsTheProgramAndNothingMoreOnceUnbound) {
    Display* display = X11TestDisplay::display();
    ASSERT_TRUE(display) << X11TestDisplay::missing();
    const PictureFiles files;
    auto core = open_in_memory();
    const std::string canvas = first_id(core, "canvases");
    const std::string scene = first_id(core, "scenes");
    commit(core,
           picture_source(red_source, "Red", files.red) + "," +
               picture_source(blue_source, "Blue", files.blue) + "," +
               ffi_testing::create_scene(blue_scene, "Second") + "," +
               ffi_testing::add_item(
                   scene, canvas,
                   ffi_testing::source_item("0192f3a0-7a5e-7000-8000-00000000d001", red_source)) +
               "," +
               ffi_testing::add_item(
                   blue_scene, canvas,
                   ffi_testing::source_item("0192f3a0-7a5e-7000-8000-00000000d002", blue_source)));

    constexpr uint32_t width = 64;
    constexpr uint32_t height = 36;
    X11TestWindow window(display, width, height);
    TandraRenderer* renderer = core_renderer_new(nullptr);
    ASSERT_NE(renderer, nullptr);
    // The want links the collection; the window then takes the main preview's pictures.
    EXPECT_EQ(core_renderer_want(renderer, core.get(), 0, width, height), 1);
    ASSERT_EQ(core_surface_bind(renderer, 0, window.id(), display, nullptr, width, height), 0);
    const bool shown =
        poll_until([&] { return core_surface_state(renderer, 0) == 1; }, first_frame_limit);
    ASSERT_TRUE(shown) << "state " << core_surface_state(renderer, 0) << ", error "
                       << surface_text(core_surface_error(renderer, 0)) << ", status "
                       << surface_text(core_surface_status(renderer, 0)) << ", last error "
                       << core_renderer_last_error(renderer);
    // The still picture is read in by then or soon after.
    EXPECT_TRUE(poll_until([&] { return window.pixel(0, 0) == 0xFF0000u; }, first_frame_limit))
        << std::hex << window.pixel(0, 0);
    EXPECT_EQ(window.pixel(width - 1, height - 1), 0xFF0000u);
    const std::string status = surface_text(core_surface_status(renderer, 0));
    EXPECT_NE(status.find("presented (window 64x36, surface 64x36)"), std::string::npos) << status;

    commit(core, std::string(R"({"cmd":"set_program","canvas":")") + canvas + R"(","scene":")" +
                     blue_scene + R"("})");
    EXPECT_TRUE(poll_until([&] { return window.pixel(width / 2, height / 2) == 0x0000FFu; },
                           first_frame_limit))
        << std::hex << window.pixel(width / 2, height / 2);

    // The window grows: bound again with its new size, the picture fills it.
    window.resize(96, 54);
    ASSERT_EQ(core_surface_bind(renderer, 0, window.id(), display, nullptr, 96, 54), 0);
    EXPECT_TRUE(poll_until([&] { return window.pixel(95, 53) == 0x0000FFu; }, first_frame_limit))
        << std::hex << window.pixel(95, 53);
    EXPECT_EQ(core_surface_state(renderer, 0), 1);

    ASSERT_EQ(core_surface_bind(renderer, 0, 0, nullptr, nullptr, 0, 0), 0);
    EXPECT_EQ(core_surface_state(renderer, 0), 0);
    // Painted over by hand: no picture of the renderer lands on it any more.
    XSetWindowBackground(display, window.id(), 0x00FF00);
    XClearWindow(display, window.id());
    commit(core, std::string(R"({"cmd":"set_program","canvas":")") + canvas + R"(","scene":")" +
                     scene + R"("})");
    std::vector<uint8_t> buffer(width * height * 4);
    core_renderer_set_cpu_frames(renderer, 1);
    // The renderer went on drawing the program (now for the frame copies) with the new scene.
    EXPECT_TRUE(poll_until(
        [&] {
            return core_frame_copy_main(renderer, core.get(), width, height, buffer.data(),
                                        buffer.size()) == 0 &&
                   buffer[2] == 255 && buffer[0] == 0;
        },
        first_frame_limit));
    EXPECT_EQ(window.pixel(width / 2, height / 2), 0x00FF00u);
    core_renderer_free(renderer);
}

}  // namespace
}  // namespace tandra
