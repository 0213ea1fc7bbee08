// Whether the app triggers can see the window in front, through the C interface, with the
// session's variables set per case and an X server this test starts itself.

#include <gtest/gtest.h>

#include <string>

#include "tests/c_interface_support.h"
#include "ffi/tandra_core.h"
#include "testing/xvfb_server.h"

namespace tandra {
namespace {

TEST(CFrontAppUnavailableReason, AnswersNullOnlyWhereAnXDesktopCanBeAsked) {
    const testing::XvfbServer xvfb;
    ASSERT_FALSE(xvfb.name().empty()) << testing::XvfbServer::missing();
    struct Case {
        const char* wayland_display;
        const char* session_type;
        const char* x_display;
        const char* answer;  // "(null)": the studio can tell
    };
    const Case cases[] = {
        {nullptr, "x11", xvfb.name().c_str(), "(null)"},
        {nullptr, nullptr, xvfb.name().c_str(), "(null)"},
        {nullptr, "wayland", xvfb.name().c_str(),
         "a Wayland desktop doesn't say which window is in front"},
        {"wayland-1", nullptr, xvfb.name().c_str(),
         "a Wayland desktop doesn't say which window is in front"},
        {nullptr, "x11", nullptr, "there's no X display to ask"},
        {nullptr, "x11", ":9998", "the X display can't be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wayland_display ? c.wayland_display : "-") + " " +
                     (c.session_type ? c.session_type : "-") + " " +
                     (c.x_display ? c.x_display : "-"));
        const ffi_testing::ScopedEnv wayland("WAYLAND_DISPLAY", c.wayland_display);
        const ffi_testing::ScopedEnv session("XDG_SESSION_TYPE", c.session_type);
        const ffi_testing::ScopedEnv display("DISPLAY", c.x_display);
        EXPECT_EQ(ffi_testing::take(core_front_app_unavailable_reason()), c.answer);
    }
}

}  // namespace
}  // namespace tandra
