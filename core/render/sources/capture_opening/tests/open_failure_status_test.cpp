#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "render/sources/capture_opening/open_failure_status.h"

namespace tandra::render {
namespace {

TEST(OpenFailureStatus, EachWayAnOpenEndsReadsAsTheUsersMessageAndTheLogsDetail) {
    struct Case {
        MediaOpenError failure;
        std::string message;
        std::string detail;
        bool called_off = false;
        bool busy = false;
    };
    const std::vector<Case> cases = {
        {open_failures::TimedOut{"Desk Cam", 5.4},
         "Desk Cam isn't sending a picture. If it's a virtual camera, check that the app feeding "
         "it is running and its camera output is on.",
         "didn't open: \"Desk Cam\" opened but sent no picture in 5 s"},
        {open_failures::Busy{"Desk Cam", "Device or resource busy"},
         "Desk Cam is in use by another app. Studio opens it as soon as that app lets go of it.",
         "is busy (in use by another app: Device or resource busy)", false, true},
        {open_failures::Cancelled{"Desk Cam"}, "", "", true},
        {open_failures::Failed{"Desk Cam", "no such device"}, "no such device",
         "didn't open (no such device)"},
    };
    for (const Case& c : cases) {
        const CaptureOpenStatus status = open_failure_status(c.failure);
        EXPECT_EQ(status.message, c.message);
        EXPECT_EQ(status.detail, c.detail);
        EXPECT_EQ(status.called_off, c.called_off) << c.message;
        EXPECT_EQ(status.busy, c.busy) << c.message;
        EXPECT_FALSE(status.shared);
    }
}

}  // namespace
}  // namespace tandra::render
