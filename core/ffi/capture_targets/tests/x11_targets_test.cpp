// The X11 lists against an Xvfb the test starts itself. Xvfb runs no window manager, so the test
// publishes the client list on the root window as a window manager would.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "ffi/capture_targets/desktop_targets.h"
#include "ffi/capture_targets/x11_targets.h"
#include "testing/xvfb_server.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tandra::capture {
namespace {

using Xvfb = testing::XvfbServer;

void set_text(Display* display, Window window, const char* name, const char* type,
              const std::string& bytes) {
    XChangeProperty(display, window, XInternAtom(display, name, False),
                    XInternAtom(display, type, False), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(bytes.data()),
                    static_cast<int>(bytes.size()));
}

Window client(Display* display, const std::string& title, const std::string& wm_class,
              long pid) {
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10,
                                              0, 0, 0);
    set_text(display, window, "_NET_WM_NAME", "UTF8_STRING", title);
    set_text(display, window, "WM_CLASS", "STRING", wm_class);
    if (pid > 0) {
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_PID", False), XA_CARDINAL,
                        32, PropModeReplace, reinterpret_cast<const unsigned char*>(&pid), 1);
    }
    return window;
}

TEST(X11Targets, DisplaysAndTheWindowManagersClientsWithTheirExecutables) {
    Xvfb server;
    ASSERT_FALSE(server.name().empty()) << "Xvfb did not start (is the xvfb package installed?)";
    Result<X11Connection> connection = X11Connection::open(server.name().c_str());
    ASSERT_TRUE(connection) << connection.error().message;
    auto* display = static_cast<Display*>(connection->display());

    const Result<std::vector<DisplayRecord>> displays = x11_displays(*connection);
    ASSERT_TRUE(displays) << displays.error().message;
    ASSERT_EQ(displays->size(), 1u);
    EXPECT_EQ((*displays)[0].width, 1600u);
    EXPECT_EQ((*displays)[0].height, 1000u);
    EXPECT_EQ((*displays)[0].x, 0);
    EXPECT_EQ((*displays)[0].y, 0);
    EXPECT_FALSE((*displays)[0].id.empty());

    // No window manager yet: no list, no windows.
    EXPECT_TRUE(x11_windows(*connection).empty());

    const std::vector<Window> clients = {
        client(display, "Notes: draft #2 \xc3\xa9t\xc3\xa9", std::string("notes\0Notes\0", 12),
               getpid()),
        client(display, "No process", std::string("bare\0Bare\0", 10), 0)};
    std::vector<long> ids(clients.begin(), clients.end());
    XChangeProperty(display, DefaultRootWindow(display),
                    XInternAtom(display, "_NET_CLIENT_LIST", False), XA_WINDOW, 32,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(ids.data()),
                    static_cast<int>(ids.size()));
    XSync(display, False);

    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::vector<WindowRecord> windows = x11_windows(*connection);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], (WindowRecord{"Notes: draft #2 \xc3\xa9t\xc3\xa9", "Notes",
                                        self.filename().string(), 1, self.string(),
                                        std::nullopt}));
    EXPECT_EQ(windows[1], (WindowRecord{"No process", "Bare", "", 2, "", std::nullopt}));
}

TEST(X11Targets, AnUnreachableServerIsAnError) {
    EXPECT_FALSE(X11Connection::open(":4095"));
}

TEST(DesktopTargets, WaylandSessionsLeaveTheChoiceToThePortal) {
    struct Case {
        const char* wayland;
        const char* session;
        const char* x;
        DesktopKind kind;
    };
    for (const Case& c : {Case{"wayland-0", nullptr, ":0", DesktopKind::wayland},
                          Case{nullptr, "wayland", ":0", DesktopKind::wayland},
                          Case{"", "x11", ":0", DesktopKind::x11},
                          Case{nullptr, nullptr, nullptr, DesktopKind::none},
                          Case{nullptr, "tty", "", DesktopKind::none}}) {
        EXPECT_EQ(desktop_kind(c.wayland, c.session, c.x), c.kind)
            << (c.wayland ? c.wayland : "-") << " " << (c.session ? c.session : "-");
    }
    setenv("WAYLAND_DISPLAY", "wayland-9", 1);
    const Result<DesktopTargets> targets = desktop_targets();
    unsetenv("WAYLAND_DISPLAY");
    ASSERT_TRUE(targets);
    EXPECT_TRUE(targets->displays.empty());
    EXPECT_TRUE(targets->windows.empty());
    EXPECT_EQ(targets->chooser_note, std::string(portal_chooses));
}

}  // namespace
}  // namespace tandra::capture
