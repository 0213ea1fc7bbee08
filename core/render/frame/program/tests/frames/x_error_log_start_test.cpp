// A renderer made for the clock replaces Xlib's own handler of protocol errors, which would end
// the process when a preview window the front end destroyed is still drawn into: the error goes
// to the renderer's log instead.

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "render/card/presentation/x_error_log.h"
#include "render/frame/program/gpu_program_renderer.h"

#include "testing/xvfb_server.h"

#include <X11/Xlib.h>  // last: Xlib's macros

namespace tandra {
namespace {

TEST(GpuProgramRendererStart, AStaleWindowsErrorGoesToTheRenderersLog) {
    testing::XvfbServer server;
    ASSERT_FALSE(server.name().empty()) << server.missing();
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);

    std::mutex lock;
    std::vector<std::string> x_lines;
    render::RendererSetup setup;
    setup.print = [&](std::string_view line) {
        std::lock_guard guard(lock);
        if (line.find("X error") != std::string_view::npos) {
            x_lines.emplace_back(line);
        }
    };
    auto renderer = clock::make_gpu_program_renderer(setup);
    ASSERT_TRUE(renderer) << renderer.error().message;

    const Window stale =
        XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 8, 8, 0, 0, 0);
    XDestroyWindow(display, stale);
    XMapWindow(display, stale);
    XSync(display, False);
    render::install_x_error_log({});  // the sink above ends with this test
    {
        std::lock_guard guard(lock);
        EXPECT_EQ(x_lines, std::vector<std::string>{render::x_error_line(
                               "BadWindow (invalid Window parameter)", 8, 0, stale)});
    }
    renderer->reset();
    XCloseDisplay(display);
}

}  // namespace
}  // namespace tandra
