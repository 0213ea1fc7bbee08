#pragma once
// The one Xvfb of a test program whose tests present into windows of the X11 test display: each
// test file that uses the display includes this header, and the program registers the display's
// environment once (an inline variable is one object however many files include it), started
// before the first test and ended after the last.
//
// Include last: Xlib's macros (None, Bool, Status) would break headers after it.

#include <gtest/gtest.h>

#include "testing/x11_test_display.h"

namespace tandra::testing {

inline ::testing::Environment* const x11_display_environment =
    ::testing::AddGlobalTestEnvironment(new X11TestDisplay);

}  // namespace tandra::testing
