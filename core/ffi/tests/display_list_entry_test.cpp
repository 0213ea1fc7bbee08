// The display list through the C interface, against an Xvfb the test starts itself.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "c_interface_support.h"
#include "ffi/tandra_core.h"
#include "testing/xvfb_server.h"

namespace tandra {
namespace {

using ffi_testing::take;

// Sets an environment variable (or unsets it) for one test and puts it back after.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = getenv(name)) {
            old_ = old;
        }
        if (value != nullptr) {
            setenv(name, value, 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            setenv(name_, old_->c_str(), 1);
        } else {
            unsetenv(name_);
        }
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DisplayListEntry, AnXDesktopListsItsScreenWithItsSizeAndCorner) {
    testing::XvfbServer server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start (is the xvfb package installed?)";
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
