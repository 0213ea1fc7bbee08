#include <gtest/gtest.h>

#include "media/open/open_failure.h"

namespace tandra {
namespace {

TEST(MediaOpenError, TextForms) {
    EXPECT_EQ(open_failure_text(open_failures::Failed{"Cam", "out of memory"}),
              "can't open \"Cam\": out of memory");
    EXPECT_EQ(open_failure_text(open_failures::Busy{"Cam", "Device or resource busy"}),
              "can't open \"Cam\": Device or resource busy");
    EXPECT_EQ(open_failure_text(open_failures::TimedOut{"Cam", 5.2}),
              "\"Cam\" opened but sent no picture in 5 s");
    EXPECT_EQ(open_failure_text(open_failures::Cancelled{"Cam"}),
              "opening \"Cam\" was called off");
}

}  // namespace
}  // namespace tandra
