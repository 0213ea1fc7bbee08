// A screenshot's file name is made from the studio's stream title and category as they stand
// when the shot is asked for, with a random part new to each request.

#include <gtest/gtest.h>

#include <string>

#include "automation/stream_info/stream_info.h"
#include "clock/renderer/screenshot_service.h"

namespace tandra {
namespace {

TEST(ShotNaming, CarriesTheStreamTitleAndCategoryAndANewRandomPart) {
    const ShotNaming before = shot_naming_now();
    EXPECT_EQ(before.title, "");
    EXPECT_EQ(before.category, "");

    stream_automation::StreamInfo info;
    info.title = "Grand final";
    info.category = Category{"Chess", "chess", std::nullopt, false};
    keep_stream_info_record(info);
    const ShotNaming naming = shot_naming_now();
    EXPECT_EQ(naming.title, "Grand final");
    EXPECT_EQ(naming.category, "Chess");
    ASSERT_EQ(naming.random.size(), 8u);
    EXPECT_EQ(naming.random.find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
    EXPECT_NE(shot_naming_now().random, naming.random);
    keep_stream_info_record({});
}

}  // namespace
}  // namespace tandra
