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

#include "capture/targets/desktop_targets.h"
#include "capture/targets/x11_targets.h"
#include "testing/xvfb_server.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include "testing/x11_desktop.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

namespace tandra::capture {
namespace {

using testing::client_window;
using testing::publish_clients;
using Xvfb = testing::XvfbServer;

TEST(X11Targets, DisplaysAndTheWindowManagersClientsWithTheirExecutables) {
    Xvfb server;
    ASSERT_FALSE(server.name().empty()) << server.missing();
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
        client_window(display, "Notes: draft #2 \xc3\xa9t\xc3\xa9",
                      std::string("notes\0Notes\0", 12), getpid()),
        client_window(display, "No process", std::string("bare\0Bare\0", 10), 0)};
    publish_clients(display, clients);

    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe");
    const std::vector<WindowRecord> windows = x11_windows(*connection);
    ASSERT_EQ(windows.size(), 2u);
    EXPECT_EQ(windows[0], (WindowRecord{"Notes: draft #2 \xc3\xa9t\xc3\xa9", "Notes",
                                        self.filename().string(), 1, self.string(), std::nullopt,
                                        clients[0], static_cast<uint32_t>(getpid()), "notes"}));
    EXPECT_EQ(windows[1],
              (WindowRecord{"No process", "Bare", "", 2, "", std::nullopt, clients[1], 0, "bare"}));
}

// The bytes a monitor would give: a header, then a running count, 128 bytes in all.
std::vector<uint8_t> monitor_edid() {
    std::vector<uint8_t> edid = {0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00};
    for (uint8_t i = 8; i < 128; ++i) {
        edid.push_back(i);
    }
    return edid;
}

TEST(X11Targets, ADisplayNamesItsOutputsWithTheEdidTheirMonitorsGave) {
    Xvfb server;
    ASSERT_FALSE(server.name().empty()) << server.missing();
    Result<X11Connection> connection = X11Connection::open(server.name().c_str());
    ASSERT_TRUE(connection) << connection.error().message;
    auto* display = static_cast<Display*>(connection->display());

    Result<std::vector<DisplayRecord>> before = x11_displays(*connection);
    ASSERT_TRUE(before) << before.error().message;
    ASSERT_EQ(before->size(), 1u);
    ASSERT_EQ((*before)[0].outputs.size(), 1u) << "Xvfb's one output shows its one monitor";
    EXPECT_FALSE((*before)[0].outputs[0].name.empty());
    EXPECT_TRUE((*before)[0].outputs[0].edid.empty()) << "a virtual output gives no EDID";

    // The server's output takes an EDID as a driver would set it from the monitor.
    XRRScreenResources* resources =
        XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    ASSERT_NE(resources, nullptr);
    ASSERT_GE(resources->noutput, 1);
    const RROutput output = resources->outputs[0];
    XRRFreeScreenResources(resources);
    const Atom edid_atom = XInternAtom(display, RR_PROPERTY_RANDR_EDID, False);
    const std::vector<uint8_t> edid = monitor_edid();
    XRRChangeOutputProperty(display, output, edid_atom, XA_INTEGER, 8, PropModeReplace, edid.data(),
                            static_cast<int>(edid.size()));
    XSync(display, False);

    Result<std::vector<DisplayRecord>> after = x11_displays(*connection);
    ASSERT_TRUE(after) << after.error().message;
    ASSERT_EQ(after->size(), 1u);
    ASSERT_EQ((*after)[0].outputs.size(), 1u);
    EXPECT_EQ((*after)[0].outputs[0].edid, edid);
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
