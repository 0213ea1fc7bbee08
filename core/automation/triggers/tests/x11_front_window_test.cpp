// The foreground watcher against an Xvfb this program starts itself: the root window's active
// window with its title and the process its _NET_WM_PID names.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "automation/triggers/tests/recording_firing.h"
#include "automation/triggers/x11_front_window.h"
#include "testing/x11_desktop.h"  // last: Xlib's macros

namespace tandra::testing {
namespace {

void make_active(Display* display, Window window) {
    const long id = long(window);
    XChangeProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_NET_ACTIVE_WINDOW", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(&id), 1);
    XSync(display, False);
}

TEST(X11FrontWindow, ReadsTheActiveWindowAndTheProcessThatOwnsIt) {
    X11Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << XvfbServer::missing();
    const auto watcher = open_x11_foreground_watcher(desktop.server.name().c_str());
    EXPECT_EQ(watcher->front_unavailable(), std::nullopt);
    EXPECT_EQ(watcher->current_front(), std::nullopt) << "nothing is active yet";

    const Window notes = client_window(desktop.display, "Notes — draft", "notes\0Notes", getpid());
    make_active(desktop.display, notes);
    const std::optional<FrontWindow> front = watcher->current_front();
    ASSERT_TRUE(front.has_value());
    EXPECT_EQ(front->title, "Notes — draft");
    EXPECT_EQ(front->window, uint64_t(notes));
    EXPECT_EQ(front->pid, uint32_t(getpid()));
    EXPECT_EQ(front->executable, std::filesystem::read_symlink("/proc/self/exe").string());
    EXPECT_EQ(front->program, std::filesystem::read_symlink("/proc/self/exe").filename().string());
    EXPECT_TRUE(watcher->window_alive(notes));

    AppWatch trigger;
    trigger.choice = AppProgram{front->program};
    trigger.title = "draft";
    EXPECT_TRUE(match_front_app(trigger, *front, {}, 1).has_value());
    EXPECT_FALSE(match_front_app(trigger, *front, {}, uint32_t(getpid())).has_value())
        << "the studio's own window";

    XDestroyWindow(desktop.display, notes);
    XSync(desktop.display, False);
    EXPECT_FALSE(watcher->window_alive(notes));
    const std::optional<FrontWindow> gone = watcher->current_front();
    ASSERT_TRUE(gone.has_value()) << "the root still names it";
    EXPECT_EQ(gone->title, "");
    EXPECT_EQ(gone->pid, 0u);
}

TEST(X11FrontWindow, AnAppRuleStartsWhenItsWindowIsActivatedAndEndsWhenItCloses) {
    X11Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << XvfbServer::missing();
    const auto watcher = open_x11_foreground_watcher(desktop.server.name().c_str());
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").filename().string();
    ModelState model;
    AppWatch watch;
    watch.choice = AppProgram{program + ".EXE"};
    watch.start_ms = 0;
    const Uuid rule = add_rule(model, TriggerAppInFront{watch});
    RecordingFiring firing;
    FrontAppPass pass;
    using std::chrono::milliseconds;
    pass.pass(model, watcher.get(), firing, 1, milliseconds(0));
    const Window editor = client_window(desktop.display, "Editor", "editor\0Editor", getpid());
    make_active(desktop.display, editor);
    pass.pass(model, watcher.get(), firing, 1, milliseconds(250));
    ASSERT_EQ(firing.fired.size(), 1u);
    EXPECT_EQ(firing.fired[0].fire.because, program + " came to the front");
    EXPECT_EQ(firing.fired[0].fire.fields.at("front.window"), "Editor");
    XDestroyWindow(desktop.display, editor);
    XSync(desktop.display, False);
    pass.pass(model, watcher.get(), firing, 1, milliseconds(500));
    EXPECT_EQ(firing.ended, std::vector<Uuid>{rule});
}

TEST(X11FrontWindow, TheSessionDecidesWhetherTheFrontWindowCanBeKnown) {
    X11Desktop desktop;
    ASSERT_NE(desktop.display, nullptr) << XvfbServer::missing();
    const std::string reachable = desktop.server.name();
    struct Case {
        const char* wayland_display;
        const char* session_type;
        const char* x_display;
        std::optional<std::string> reason;
    };
    const std::string wayland = "a Wayland desktop doesn't say which window is in front";
    const std::string no_display = "there's no X display to ask";
    const Case cases[] = {
        {nullptr, "x11", reachable.c_str(), std::nullopt},
        {nullptr, nullptr, reachable.c_str(), std::nullopt},
        {"", "tty", reachable.c_str(), std::nullopt},
        // An X server beside a Wayland desktop sees only its own older programs' windows.
        {nullptr, "wayland", reachable.c_str(), wayland},
        {"wayland-0", "x11", reachable.c_str(), wayland},
        {nullptr, "x11", nullptr, no_display},
        {nullptr, "x11", "", no_display},
        {nullptr, "x11", ":9999", "the X display can't be reached"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.wayland_display ? c.wayland_display : "(unset)") + " " +
                     (c.session_type ? c.session_type : "(unset)") + " " +
                     (c.x_display ? c.x_display : "(unset)"));
        const auto watcher = foreground_watcher_for(c.wayland_display, c.session_type, c.x_display);
        EXPECT_EQ(watcher->front_unavailable(), c.reason);
        if (c.reason) {
            EXPECT_EQ(watcher->current_front(), std::nullopt);
        }
    }
}

}  // namespace
}  // namespace tandra::testing
