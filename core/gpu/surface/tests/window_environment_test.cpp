// The EGL platform chosen for a program that presents to windows: x11 when an X display is named,
// wayland when only a Wayland display is, surfaceless without either, and a platform the user set
// is never overridden; an empty one is none, and choosing replaces it without growing the
// environment's table (which another thread's getenv may be reading).

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

extern char** environ;

#include "gpu/surface/window_environment.h"

namespace tandra::gpu {
namespace {

// Sets or clears a variable for the test's life, then puts the old value back (the other tests
// of this program present to an Xvfb named in the same variables).
class ScopedVariable {
  public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    ~ScopedVariable() {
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

struct PlatformRow {
    std::optional<std::string> display;
    std::optional<std::string> wayland;
    std::optional<std::string> platform;
    std::string expected;
};

TEST(WindowEnvironment, TheEglPlatformFollowsTheDisplayUnlessTheUserChoseOne) {
    const std::optional<std::string> none;
    const PlatformRow rows[] = {
        {":5", none, none, "x11"},
        {none, none, none, "surfaceless"},
        {"", none, none, "surfaceless"},
        {":5", none, "surfaceless", "surfaceless"},
        {none, none, "x11", "x11"},
        {":5", none, "wayland", "wayland"},
        {none, "wayland-1", none, "wayland"},
        {"", "wayland-1", none, "wayland"},
        // An X server beside the Wayland one (Xwayland): the front end's windows are X11 ones.
        {":5", "wayland-1", none, "x11"},
        {none, "", none, "surfaceless"},
        {none, "wayland-1", "surfaceless", "surfaceless"},
        {":5", none, "", "x11"},
        {none, none, "", "surfaceless"},
    };
    for (const PlatformRow& row : rows) {
        ScopedVariable display("DISPLAY", row.display);
        ScopedVariable wayland("WAYLAND_DISPLAY", row.wayland);
        ScopedVariable platform("EGL_PLATFORM", row.platform);
        prepare_window_environment();
        const char* chosen = std::getenv("EGL_PLATFORM");
        ASSERT_NE(chosen, nullptr);
        EXPECT_EQ(std::string(chosen), row.expected) << row.display.value_or("(none)");
        EXPECT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
    }
}

TEST(WindowEnvironment, ThePlatformIsChosenInTheVariableTheProgramsStartMade) {
    // Made as the program started, before any thread of its own.
    ASSERT_NE(std::getenv("EGL_PLATFORM"), nullptr);
    ScopedVariable platform("EGL_PLATFORM", "");
    ScopedVariable display("DISPLAY", ":5");
    const auto count = [] {
        size_t entries = 0;
        for (char** entry = environ; *entry != nullptr; ++entry) {
            ++entries;
        }
        return entries;
    };
    const size_t before = count();
    char** const table = environ;
    prepare_window_environment();
    EXPECT_STREQ(std::getenv("EGL_PLATFORM"), "x11");
    EXPECT_EQ(count(), before);
    EXPECT_EQ(environ, table);
}

}  // namespace
}  // namespace tandra::gpu
