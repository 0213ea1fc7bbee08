// The window list the sound side reads, from an Xvfb the test starts itself. Xvfb runs no window
// manager, so the test publishes the client list on the root window as a window manager would.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "audio/application/application_process_keys.h"
#include "capture/desktop_windows/desktop_windows.h"
#include "testing/xvfb_server.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xlib.h>

namespace tandra {
namespace {

constexpr const char* loader = "/usr/bin/wine64-preloader";

// A process that waits to be ended: a real process id for a window to name.
struct Child {
    pid_t pid = fork();
    Child() {
        if (pid == 0) {
            pause();
            _exit(0);
        }
    }
    ~Child() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
    }
};

audio::ProcessEntry wine_process(uint32_t pid, uint32_t parent, std::string name) {
    audio::ProcessEntry entry;
    entry.key = (uint64_t{9} << 32) | pid;
    entry.pid = pid;
    entry.parent_pid = parent;
    entry.path = loader;
    entry.name = std::move(name);
    return entry;
}

TEST(DesktopWindows, ASteamGamesWindowLeadsTheSoundSideToItsProcess) {
    testing::XvfbServer server;
    ASSERT_FALSE(server.name().empty()) << server.missing();
    Display* display = XOpenDisplay(server.name().c_str());
    ASSERT_NE(display, nullptr);
    Child game;
    ASSERT_GT(game.pid, 0);

    const Window window = testing::client_window(
        display, "Star Hunt", std::string("steam_app_10\0steam_app_10\0", 26), game.pid);
    testing::publish_clients(display, {window});

    setenv("DISPLAY", server.name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("XDG_SESSION_TYPE");
    ASSERT_TRUE(install_desktop_window_list());
    EXPECT_FALSE(install_desktop_window_list()) << "the first provider stays";
    const std::vector<audio::WindowRecord> windows = audio::list_windows();
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].name, "Star Hunt");
    EXPECT_EQ(windows[0].pid, static_cast<uint32_t>(game.pid));
    EXPECT_EQ(windows[0].instance, "steam_app_10");
    EXPECT_EQ(windows[0].window_class, "steam_app_10");

    // The game's loader (the window's process) and its helper are heard; another game is not.
    const uint32_t own = static_cast<uint32_t>(game.pid);
    const std::vector<audio::ProcessEntry> processes = {
        wine_process(own, 1, "Star Hunt"), wine_process(own + 100000, own, "Star Hunt"),
        wine_process(own + 200000, 1, "Other Game")};
    audio::ApplicationRule rule;
    rule.applications = {{"steam_app_10", std::nullopt, "Star Hunt"}};
    EXPECT_EQ(audio::rule_matching_keys(rule, processes, {}, &audio::list_windows),
              (std::vector<uint64_t>{processes[0].key, processes[1].key}));
    XCloseDisplay(display);
}

TEST(DesktopWindows, EachWindowIsNamedByItsTitleElseItsClass) {
    std::vector<capture::WindowRecord> windows(2);
    windows[0].title = "Notes";
    windows[0].class_name = "Gedit";
    windows[0].instance = "gedit";
    windows[0].pid = 42;
    windows[1].class_name = "steam_app_7";
    const std::vector<audio::WindowRecord> records = sound_window_records(windows);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].name, "Notes");
    EXPECT_EQ(records[0].pid, 42u);
    EXPECT_EQ(records[0].instance, "gedit");
    EXPECT_EQ(records[0].window_class, "Gedit");
    EXPECT_EQ(records[1].name, "steam_app_7");
    EXPECT_EQ(records[1].pid, 0u);
}

}  // namespace
}  // namespace tandra
