// Connections opened, used and closed on many threads at once. Each joins libXext's shared lists
// through an extension's first call, as the display list's XRandR query does, and leaves them as
// it closes. This program keeps no connection of its own: one that had joined the lists would
// keep them from being emptied and hide the fault.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "testing/xvfb_server.h"
#include "x11/x_connections.h"

// Last: Xlib's macros (None, Bool, Status) would break the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/Xrandr.h>

namespace tandra {
namespace {

using testing::XvfbServer;

// The server's monitors on a connection of its own, as a display capture lists them before it
// opens; the count, or -1 when the server gave no connection.
int monitors_on_a_new_connection(const std::string& display_name) {
    Display* display = x11::open_xlib_display(display_name);
    if (display == nullptr) {
        return -1;
    }
    int event_base = 0;
    int error_base = 0;
    int count = 0;
    if (XRRQueryExtension(display, &event_base, &error_base)) {
        if (XRRMonitorInfo* monitors =
                XRRGetMonitors(display, DefaultRootWindow(display), True, &count)) {
            XRRFreeMonitors(monitors);
        }
    }
    XCloseDisplay(display);
    return count;
}

// Without the kept member, libXext frees its list as the last member closes while another
// thread adds to it: the process aborts in malloc or crashes in libXext within a few thousand
// rounds.
TEST(XConnections, ConnectionsOpenedAndClosedOnManyThreadsAtOnceLeaveXlibsSharedListsWhole) {
    XvfbServer server;
    ASSERT_FALSE(server.name().empty()) << XvfbServer::missing();
    constexpr int threads = 8;
    constexpr int rounds = 1000;
    std::atomic<int> refused{0};
    std::atomic<int> without_monitors{0};
    {
        std::vector<std::jthread> openers;
        for (int t = 0; t < threads; ++t) {
            openers.emplace_back([&] {
                for (int round = 0; round < rounds; ++round) {
                    const int monitors = monitors_on_a_new_connection(server.name());
                    refused += monitors < 0;
                    without_monitors += monitors == 0;
                }
            });
        }
    }
    EXPECT_EQ(refused.load(), 0);
    EXPECT_EQ(without_monitors.load(), 0);
}

}  // namespace
}  // namespace tandra
