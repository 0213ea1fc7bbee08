// Who chooses a capture's display or window, by the kind of desktop session.

#include <gtest/gtest.h>

#include "capture/targets/capture_chooser.h"

namespace tandra::capture {
namespace {

TEST(CaptureChooser, TheStudioListsOnX11AndWithoutADesktop) {
    EXPECT_EQ(capture_chooser(DesktopKind::x11), CaptureChooser::studio);
    EXPECT_EQ(capture_chooser(DesktopKind::none), CaptureChooser::studio);
}

TEST(CaptureChooser, WaylandLeavesItToTheDesktopsDialog) {
    EXPECT_EQ(capture_chooser(DesktopKind::wayland), CaptureChooser::desktop);
    EXPECT_EQ(capture_chooser(desktop_kind(nullptr, "wayland", ":0")), CaptureChooser::desktop);
    EXPECT_EQ(capture_chooser(desktop_kind(nullptr, "x11", ":0")), CaptureChooser::studio);
}

}  // namespace
}  // namespace tandra::capture
