#include <gtest/gtest.h>

#include "chat/chat_bus.h"
#include "chat/youtube/tests/youtube_stand_in.h"
#include "chat/youtube/youtube_stream_info.h"

namespace tandra::chat {
namespace {

using testing::Route;

json::Value json_of(const std::string& text) {
    auto value = json::parse_json_value(text);
    return value ? std::move(*value) : json::Value();
}

const std::string no_broadcast = "You have no live or scheduled broadcast on YouTube yet";
const std::string active =
    "GET /youtube/v3/liveBroadcasts?part=id,snippet&broadcastStatus=active&broadcastType=all&maxResults=5";
const std::string upcoming =
    "GET /youtube/v3/liveBroadcasts?part=id,snippet&broadcastStatus=upcoming&broadcastType=all&maxResults=5";

TEST(YouTubeTags, AreTrimmedDeduplicatedAndKeptWithinFiveHundredCharacters) {
    const CleanedTags doubled = clean_tags({"Game", " game ", "GAME", "two words", "  "});
    EXPECT_EQ(doubled.kept, (std::vector<std::string>{"Game", "two words"}));
    EXPECT_TRUE(doubled.notes.empty());
    // 4 + (1 + 150) + (1 + 150) + (1 + 150) = 457; a fifth of 50 would pass 500, a sixth of 3 fits.
    const std::string long_tag(150, 'x');
    const CleanedTags full = clean_tags({"abcd", long_tag + "1", long_tag + "2", long_tag + "3",
                                         std::string(50, 'y'), "zzz"});
    EXPECT_EQ(full.kept.back(), "zzz");
    EXPECT_EQ(full.notes, std::vector<std::string>{"tag '" + std::string(50, 'y') +
                                                   "' left out: YouTube takes 500 characters of tags in all"});
}

TEST(YouTubeSnippet, AMergeKeepsOnlyTheMembersTheStudioEditsAndTheLanguages) {
    const json::Value present = json_of(
        R"({"title":"t","description":"d","categoryId":"10","tags":["a"],"defaultLanguage":"en",
            "defaultAudioLanguage":"de","channelTitle":"c","thumbnails":{}})");
    EXPECT_EQ(merge_snippet(present, "new", std::nullopt, std::nullopt, std::nullopt),
              json_of(R"({"title":"new","description":"d","categoryId":"10","tags":["a"],
                  "defaultLanguage":"en","defaultAudioLanguage":"de"})"));
    EXPECT_EQ(merge_snippet(json::Value(), std::nullopt, std::nullopt, "20", std::vector<std::string>{}),
              json_of(R"({"title":"","description":"","categoryId":"20","tags":[]})"));
}

class YouTubeStreamInfo : public testing::YouTubeStandIn {
  protected:
    ChatBus bus_;
};

TEST_F(YouTubeStreamInfo, LimitsAreCheckedBeforeAnyRequest) {
    auto yt = client();
    const std::string hundred = "  " + std::string(100, 'a') + " ";
    const std::pair<std::optional<std::string>, std::optional<std::string>> refused[] = {
        {"   ", std::nullopt}, {std::string(101, 'a'), std::nullopt},
        {std::nullopt, std::string(5001, 'd')}, {std::nullopt, [] {
             std::string text;
             for (int i = 0; i < 1700; ++i) {
                 text += "\xe2\x82\xac";
             }
             return text;
         }()}};
    const std::string texts[] = {"YouTube needs a title", "YouTube titles are at most 100 characters",
                                 "YouTube descriptions are at most 5000 bytes",
                                 "YouTube descriptions are at most 5000 bytes"};
    for (size_t i = 0; i < std::size(refused); ++i) {
        auto result = update_stream_info(*yt, refused[i].first, refused[i].second, std::nullopt, std::nullopt);
        EXPECT_EQ(result.error(), texts[i]);
    }
    EXPECT_TRUE(seen().empty());
    auto allowed = update_stream_info(*yt, hundred, std::string(5000, 'd'), std::nullopt, std::nullopt);
    EXPECT_EQ(allowed.error(), "YouTube didn't offer that");  // passed the checks and asked YouTube
}

TEST_F(YouTubeStreamInfo, AnUpcomingBroadcastIsReadWithoutViewersAndNoneIsSaidSo) {
    answer({{active, 200, "{}"}, {upcoming, 200, R"({"items":[{"id":"v1","snippet":{}}]})"},
            {"GET /youtube/v3/videos?part=snippet&id=v1", 200,
             R"({"items":[{"snippet":{"title":"T","tags":["a",1,"b"],"categoryId":"20"}}]})"}});
    auto info = read_stream_info(*client(), bus_);
    ASSERT_TRUE(info.has_value()) << info.error();
    EXPECT_EQ(info->video_id, "v1");
    EXPECT_FALSE(info->live);
    EXPECT_FALSE(info->viewers.has_value());
    EXPECT_EQ(info->tags, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(info->categoryId, "20");

    answer({{active, 200, "{}"}, {upcoming, 200, "{}"}});
    EXPECT_EQ(read_stream_info(*client(), bus_).error(), no_broadcast);
}

TEST_F(YouTubeStreamInfo, TheFollowedBroadcastIsReadAndNoneIsLookedFor) {
    answer({{active, 200, R"({"items":[{"id":"other","snippet":{}}]})"},
            {"GET /youtube/v3/videos?part=snippet&id=b1", 200,
             R"({"items":[{"snippet":{"title":"Tonight","categoryId":"20"}}]})"}});
    auto yt = client();
    auto none = read_followed_stream_info(*yt, bus_);
    ASSERT_TRUE(none.has_value()) << none.error();
    EXPECT_FALSE(none->has_value());
    EXPECT_TRUE(seen().empty());

    yt->set_followed_broadcast(BroadcastRef{"b1", "chat-b1", "Tonight", "UCme"});
    auto followed = read_followed_stream_info(*yt, bus_);
    ASSERT_TRUE(followed.has_value() && followed->has_value());
    EXPECT_EQ((*followed)->video_id, "b1");
    EXPECT_EQ((*followed)->title, "Tonight");
    EXPECT_TRUE((*followed)->live);
    for (const std::string& request : seen()) {
        EXPECT_FALSE(request.starts_with("GET /youtube/v3/liveBroadcasts?part=id,snippet&broadcastStatus"))
            << request;
    }
}

TEST_F(YouTubeStreamInfo, TheVideoIsWrittenOnlyWhenSomethingChanges) {
    answer({{"GET /youtube/v3/videos?part=snippet&id=v1", 200,
             R"({"items":[{"snippet":{"title":"T","categoryId":"20","tags":["a"]}}]})"},
            {"PUT /youtube/v3/videos?part=snippet", 200, "{}"}});
    auto yt = client();
    auto same = apply_stream_info_to_video(*yt, "v1", "T", "20", std::vector<std::string>{"a"});
    EXPECT_TRUE(same.first.has_value());
    EXPECT_EQ(same.second, 1u);
    auto changed = apply_stream_info_to_video(*yt, "v1", "New", std::nullopt, std::nullopt);
    EXPECT_TRUE(changed.first.has_value());
    EXPECT_EQ(changed.second, 51u);
    EXPECT_EQ(seen().back(), "PUT /youtube/v3/videos?part=snippet");
}

TEST_F(YouTubeStreamInfo, CategoriesAreAskedOncePerRegion) {
    answer({{"GET /youtube/v3/videoCategories?part=snippet&regionCode=DE", 200,
             R"({"items":[{"id":"1","snippet":{"assignable":true,"title":"Film"}},
                          {"id":"2","snippet":{"assignable":"true","title":"No"}},
                          {"id":"3","snippet":{"assignable":false,"title":"No"}}]})"}});
    auto yt = client();
    auto first = video_categories(*yt, " de-AT ");
    ASSERT_TRUE(first.has_value()) << first.error();
    EXPECT_EQ(*first, (std::vector<VideoCategory>{{"1", "Film"}}));
    server_->forget_requests();
    EXPECT_EQ(*video_categories(*yt, "DE"), *first);
    EXPECT_TRUE(seen().empty());
    EXPECT_FALSE(video_categories(*yt, "1").has_value());
    EXPECT_EQ(seen(), std::vector<std::string>{"GET /youtube/v3/videoCategories?part=snippet&regionCode=US"});
}

TEST_F(YouTubeStreamInfo, TheViewerCountIsAskedAtMostOncePerInterval) {
    answer({{"GET /youtube/v3/videos?part=liveStreamingDetails&id=b1", 200,
             R"({"items":[{"liveStreamingDetails":{"concurrentViewers":"42"}}]})"}});
    auto yt = client();
    EXPECT_FALSE(refresh_viewer_count(*yt, bus_).has_value());  // nothing followed: no request
    yt->set_followed_broadcast(BroadcastRef{"b1", "c1", "", ""});
    EXPECT_EQ(refresh_viewer_count(*yt, bus_), 42u);
    EXPECT_EQ(refresh_viewer_count(*yt, bus_), 42u);
    EXPECT_EQ(seen(), std::vector<std::string>{"GET /youtube/v3/videos?part=liveStreamingDetails&id=b1"});
    EXPECT_FALSE(bus_.viewer_counts_snapshot().empty());
}

TEST_F(YouTubeStreamInfo, TheChannelTitleTellsASignOutApart) {
    answer({{"GET /youtube/v3/channels?part=snippet&mine=true", 200,
             R"({"items":[{"snippet":{"title":"  My Channel "}}]})"}});
    EXPECT_EQ(channel_title_for_token(endpoints(), "t"), "My Channel");
    EXPECT_EQ(*own_channel_title(*client()), "My Channel");
    answer({{"GET /youtube/v3/channels?part=snippet&mine=true", 401, ""},
            {"POST /token", 400, R"({"error":"invalid_grant"})"}});
    EXPECT_EQ(own_channel_title(*client()).error(), ChannelTitleFailure::SignedOut);
    EXPECT_FALSE(channel_title_for_token(endpoints(), "t").has_value());
}

}  // namespace
}  // namespace tandra::chat
