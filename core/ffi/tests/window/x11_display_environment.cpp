// The one Xvfb of the window tests, started before the first test and ended after the last: each
// test file asks it for the display, so it is registered here once for the whole program.

#include <gtest/gtest.h>

#include "testing/x11_test_display.h"

namespace {

::testing::Environment* const display_environment =
    ::testing::AddGlobalTestEnvironment(new tandra::testing::X11TestDisplay);

}  // namespace
