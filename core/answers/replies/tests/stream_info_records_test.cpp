#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers/replies/stream_info_records.h"
#include "tests/reply_test_support.h"

namespace tandra {
namespace {

using testing::compact;

TEST(StreamInfoRecords, KickWritesNullForNoCategoryAndAnEmptyThumbnail) {
    KickChannelInfo info{"luna", "Painting", {}, {"art", "chill"}, true, 5000000000u};
    EXPECT_EQ(compact(kick_channel_info_to_json(info)),
              R"({"category":null,"live":true,"slug":"luna","tags":["art","chill"],)"
              R"("title":"Painting","viewers":5000000000})");
    info.category = KickCategory{15, "Art", ""};
    info.tags.clear();
    info.live = false;
    info.viewers = 0;
    EXPECT_EQ(compact(kick_channel_info_to_json(info)),
              R"({"category":{"id":15,"name":"Art","thumbnail":""},"live":false,"slug":"luna",)"
              R"("tags":[],"title":"Painting","viewers":0})");
    EXPECT_EQ(compact(kick_categories_to_json({{1, "A", "a.png"}, {18446744073709551615u, "B", ""}})),
              R"([{"id":1,"name":"A","thumbnail":"a.png"},)"
              R"({"id":18446744073709551615,"name":"B","thumbnail":""}])");
    EXPECT_EQ(compact(kick_category_to_json({2, "C", "c"})),
              R"({"id":2,"name":"C","thumbnail":"c"})");
}

TEST(StreamInfoRecords, YouTubeWritesNullForAnUnknownViewerCountAndZeroForNone) {
    YouTubeVideoInfo info{"v1", "Live", "d", "20", {"a"}, true, {}};
    EXPECT_EQ(compact(youtube_video_info_to_json(info)),
              R"({"category_id":"20","description":"d","live":true,"tags":["a"],"title":"Live",)"
              R"("video_id":"v1","viewers":null})");
    info.viewers = 0;
    EXPECT_TRUE(compact(youtube_video_info_to_json(info)).ends_with(R"("video_id":"v1","viewers":0})"));
    EXPECT_EQ(compact(youtube_categories_to_json({{"20", "Gaming"}, {"10", "Music"}})),
              R"([{"id":"20","title":"Gaming"},{"id":"10","title":"Music"}])");
    EXPECT_EQ(compact(youtube_categories_to_json({})), "[]");
}

}  // namespace
}  // namespace tandra
