#include "chat/lists/youtube_records.h"

#include <gtest/gtest.h>

#include "chat/lists/platform_records.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Array youtube_items(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value && value->if_array()) << text;
    return value && value->if_array() ? *value->if_array() : json::Array();
}

TEST(YouTubeRecords, BroadcastAndCategoryItems) {
    const json::Array items = youtube_items(R"([
        {"id":"a","snippet":null},
        {"id":"b","snippet":{"liveChatId":"l","title":"T","channelId":""},
         "contentDetails":{"boundStreamId":"s1"}},
        {"id":""}, {"id":3,"snippet":{}}, {"id":"c"}])");
    const auto entries = read_list(items, read_bound_broadcast);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].broadcast, (YouTubeBroadcast{"a", "", "", ""}));
    EXPECT_EQ(entries[0].bound_stream_id, "");
    EXPECT_EQ(entries[1].broadcast, (YouTubeBroadcast{"b", "l", "T", ""}));
    EXPECT_EQ(entries[1].bound_stream_id, "s1");

    EXPECT_EQ(read_list(youtube_items(R"([{"id":"1","snippet":{"title":"Film"}},
        {"id":"2","snippet":{"title":""}},{"id":"3"}])"),
                        read_category_entry),
              (std::vector<VideoCategory>{{"1", "Film"}}));
    EXPECT_FALSE(youtube_default_endpoints().api_base.empty());
}

TEST(YouTubeRecords, FreeStreamTitles) {
    const json::Array streams = youtube_items(R"([
        {"snippet":{"title":"tandra studio"}}, {"snippet":{"title":"Tandra Studio "}},
        {"snippet":{"title":"Tandra Studio 02"}}, {"snippet":{"title":5}}, {}, "x",
        {"snippet":{"title":"Tandra Studio 3"}}])");
    EXPECT_EQ(free_stream_title(streams, 1), "Tandra Studio");
    EXPECT_EQ(free_stream_title(streams, 2), "Tandra Studio 2");
    EXPECT_EQ(free_stream_title(streams, 3), std::nullopt);
    EXPECT_EQ(free_stream_title({}, 51), "Tandra Studio 51");
}

TEST(YouTubeRecords, ReusableBroadcastsInOrder) {
    const json::Array items = youtube_items(R"([
        {"id":"1","status":{"lifeCycleStatus":"live"}},
        {"id":"2","status":{"lifeCycleStatus":"ready"}},
        {"id":"x","status":{"lifeCycleStatus":"ready"}},
        {"id":"3"}, {"id":"4","status":{"lifeCycleStatus":null}},
        {"id":"5","status":{"lifeCycleStatus":"Ready"}},
        {"id":"6","status":{"lifeCycleStatus":"created"}}])");
    BroadcastCursor cursor{
        &items, 0, [](const json::Value& item) { return nonempty_text_member(item, "id") != "x"; }};
    const json::Value* first = next_reusable_broadcast(cursor);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(nonempty_text_member(*first, "id"), "2");
    const json::Value* second = next_reusable_broadcast(cursor);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(nonempty_text_member(*second, "id"), "6");
    EXPECT_EQ(next_reusable_broadcast(cursor), nullptr);
    EXPECT_EQ(next_reusable_broadcast(cursor), nullptr);
}

}  // namespace
}  // namespace tandra::chat
