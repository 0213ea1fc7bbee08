#include "chat/lists/request_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "json/text_reader.h"

namespace tandra::chat {
namespace {

using ::testing::ElementsAre;

TEST(RequestLists, EmotePictureAddresses) {
    EXPECT_THAT(twitch_emote_image_urls("https://t", "emotesv2_a b"),
                ElementsAre("https://t/emoticons/v2/emotesv2_a b/default/dark/1.0",
                            "https://t/emoticons/v2/emotesv2_a b/default/dark/2.0",
                            "https://t/emoticons/v2/emotesv2_a b/default/dark/3.0"));
    EXPECT_THAT(bttv_emote_image_urls("https://b", "5f1"),
                ElementsAre("https://b/emote/5f1/1x.webp", "https://b/emote/5f1/2x.webp",
                            "https://b/emote/5f1/3x.webp"));
    EXPECT_THAT(
        seventv_emote_image_urls("https://7", std::string("//cdn.7tv.app/emote/9"), "9"),
        ElementsAre("https://cdn.7tv.app/emote/9/1x.webp", "https://cdn.7tv.app/emote/9/2x.webp",
                    "https://cdn.7tv.app/emote/9/4x.webp"));
    EXPECT_EQ(seventv_emote_image_urls("https://7", std::string("/"), "9").front(), "//1x.webp");
    EXPECT_EQ(seventv_emote_image_urls("https://7", std::nullopt, "9").front(),
              "https://7/emote/9/1x.webp");

    const auto map = json::parse_json_value(
        R"({"animated1x":"a1","animated2x":"","static1x":"s1","static2x":"s2","animated4x":"a4"})");
    ASSERT_TRUE(map.has_value());
    EXPECT_THAT(sized_image_urls(*map, true), ElementsAre("a1", "s2", "a4"));
    EXPECT_THAT(sized_image_urls(*map, false), ElementsAre("s1", "s2", ""));
}

TEST(RequestLists, EncodedItems) {
    EXPECT_THAT(twitch_query_list("user_login=", {"a b", "x&y=z", "\xC3\xA9"}),
                ElementsAre("user_login=a%20b", "user_login=x%26y%3Dz", "user_login=%C3%A9"));
    EXPECT_THAT(twitch_query_list("id=", {}), ::testing::IsEmpty());
    EXPECT_THAT(emote_code_list({"Ka ppa", "x:y"}), ElementsAre(":Ka%20ppa:", ":x%3Ay:"));
    EXPECT_THAT(form_body_pairs({{"grant_type", "refresh_token"}, {"code", "a/b+c"}}),
                ElementsAre("grant_type=refresh_token", "code=a%2Fb%2Bc"));
    EXPECT_EQ(hex_lower({}), "");
    const uint8_t bytes[] = {0x00, 0xAB, 0xFF};
    EXPECT_EQ(hex_lower(bytes), "00abff");
    std::array<uint8_t, 16> random{};
    for (size_t i = 0; i < random.size(); ++i) {
        random[i] = static_cast<uint8_t>(0xF0 + i);
    }
    EXPECT_EQ(kick_client_id(random), "f0f1f2f3-f4f5-46f7-88f9-fafbfcfdfeff");
}

}  // namespace
}  // namespace tandra::chat
