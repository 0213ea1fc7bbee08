#include "chat/owncast/owncast_requests.h"

#include <gtest/gtest.h>

#include "tests/owncast_stand_in.h"

namespace tandra::chat {
namespace {

using namespace testing;

class OwncastRequestsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_NE(owncast_stand_in().port(), 0);
        reset_owncast_stand_in();
    }
    OwncastServer with_token() const { return {owncast_origin() + "/", "tok"}; }
    OwncastServer without_token() const { return {owncast_origin(), std::nullopt}; }
};

TEST_F(OwncastRequestsTest, IntegrationPostsCarryTheTokenAndTheirBody) {
    owncast_stand_in().put("routes.json", R"({
        "POST /api/integrations/chat/messagevisibility": [200, ""],
        "POST /api/integrations/streamtitle": [204, ""]})");
    ASSERT_TRUE(hide_owncast_messages(with_token(), {"a", "b"}));
    ASSERT_TRUE(set_owncast_stream_title(with_token(), "Live \"now\""));
    const auto requests = owncast_log("requests.log");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(member(requests[0], "path"), "/api/integrations/chat/messagevisibility");
    EXPECT_EQ(member(requests[0], "body"), R"({"idArray":["a","b"],"visible":false})");
    EXPECT_EQ(member(requests[0], "authorization"), "Bearer tok");
    EXPECT_EQ(member(requests[0], "content_type"), "application/json");
    EXPECT_EQ(member(requests[1], "body"), R"({"value":"Live \"now\""})");
}

TEST_F(OwncastRequestsTest, RefusedIntegrationPosts) {
    struct Case {
        std::string route;
        std::string error;
    };
    const std::vector<Case> cases = {
        {"[403, \"\"]", "The access token can't do that (it needs admin access)"},
        {"[401, \"who\"]", "The access token can't do that (it needs admin access)"},
        {"[500, \"  broken \\n\"]", "Owncast said 500: broken"},
        {"[500, \"\"]", "Owncast said 500"},
        {"[502, \"   \"]", "Owncast said 502: "},
    };
    for (const Case& c : cases) {
        owncast_stand_in().put("routes.json",
                               R"({"POST /api/integrations/streamtitle": )" + c.route + "}");
        EXPECT_EQ(set_owncast_stream_title(with_token(), "t"), fail(c.error)) << c.route;
    }
    reset_owncast_stand_in();
    EXPECT_EQ(hide_owncast_messages(without_token(), {"a"}),
              fail(std::string(owncast_needs_token)));
    EXPECT_TRUE(owncast_log("requests.log").empty());  // nothing was sent
    EXPECT_FALSE(set_owncast_stream_title({"http://127.0.0.1:1", "tok"}, "t"));
}

TEST_F(OwncastRequestsTest, CustomEmoji) {
    owncast_stand_in().put("routes.json", R"({"GET /api/emoji": [200,
        "[{\"name\":\"wave\",\"url\":\"/img/emoji/wave.gif\"},{\"name\":\"cdn\",\"url\":\"https://cdn.example.com/c.png\"},{\"url\":\"/x.png\"},{\"name\":\"n\",\"url\":5},\"junk\"]"]})");
    auto emoji = fetch_owncast_emoji(with_token());
    ASSERT_TRUE(emoji) << emoji.error().message;
    const std::vector<OwncastEmoji> expected = {
        {"wave", owncast_origin() + "/img/emoji/wave.gif"},
        {"cdn", "https://cdn.example.com/c.png"}};
    EXPECT_EQ(*emoji, expected);
    EXPECT_EQ(member(owncast_log("requests.log").front(), "authorization"), "");

    owncast_stand_in().put("routes.json", R"({"GET /api/emoji": [200, "{\"not\":\"a list\"}"]})");
    EXPECT_EQ(fetch_owncast_emoji(with_token()), std::vector<OwncastEmoji>{});
    owncast_stand_in().put("routes.json", R"({"GET /api/emoji": [200, "<html>"]})");
    EXPECT_FALSE(fetch_owncast_emoji(with_token()));
}

TEST_F(OwncastRequestsTest, LiveViewers) {
    const std::vector<std::pair<std::string, std::optional<uint64_t>>> cases = {
        {R"([200, "{\"online\":true,\"viewerCount\":12}"])", 12},
        {R"([200, "{\"online\":true}"])", 0},
        {R"([200, "{\"online\":true,\"viewerCount\":-3}"])", 0},
        {R"([200, "{\"online\":false,\"viewerCount\":12}"])", std::nullopt},
        {R"([200, "{\"online\":\"yes\"}"])", std::nullopt},
        {R"([503, "{\"online\":true,\"viewerCount\":4}"])", 4},
        {R"([200, "down"])", std::nullopt},
    };
    for (const auto& [route, count] : cases) {
        owncast_stand_in().put("routes.json", R"({"GET /api/status": )" + route + "}");
        EXPECT_EQ(owncast_live_viewers(without_token()), count) << route;
    }
}

}  // namespace
}  // namespace tandra::chat
