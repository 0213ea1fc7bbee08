// The display list through the C interface, against an Xvfb the test starts itself.

#include <gtest/gtest.h>

#include <string>

#include "c_interface_support.h"
#include "ffi/tandra_core.h"
#include "testing/xvfb_server.h"

namespace tandra {
namespace {

using ffi_testing::ScopedEnv;
using ffi_testing::take;

TEST(DisplayListEntry, AnXDesktopListsItsScreenWithItsSizeAndCorner) {
    testing::XvfbServer server;
    ASSERT_FALSE(server.name().empty()) << server.missing();
    const ScopedEnv display("DISPLAY", server.name().c_str());
    const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    const ScopedEnv session("XDG_SESSION_TYPE", "x11");
    const std::string answer = take(core_list_displays());
    // Xvfb's one screen, 1600 by 1000 at the origin; members in byte order.
    EXPECT_EQ(answer.rfind(R"([{"height":1000,"id":")", 0), 0u) << answer;
    EXPECT_NE(answer.find(R"(,"width":1600,"x":0,"y":0}])"), std::string::npos) << answer;
    EXPECT_NE(answer.find(R"("primary":)"), std::string::npos) << answer;
}

TEST(DisplayListEntry, NoDesktopAndAPortalDesktopAnswerAnEmptyList) {
    {
        const ScopedEnv display("DISPLAY", nullptr);
        const ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
        const ScopedEnv session("XDG_SESSION_TYPE", nullptr);
        EXPECT_EQ(take(core_list_displays()), "[]");
    }
    const ScopedEnv wayland("WAYLAND_DISPLAY", "wayland-0");
    EXPECT_EQ(take(core_list_displays()), "[]");
}

}  // namespace
}  // namespace tandra
