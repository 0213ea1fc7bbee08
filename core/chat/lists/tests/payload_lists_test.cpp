#include "chat/lists/payload_lists.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <limits>

#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value parsed(std::string_view text) {
    auto value = json::parse_json_value(text);
    EXPECT_TRUE(value.has_value()) << text;
    return value ? *value : json::Value();
}

TEST(PayloadLists, MemberUnsigned) {
    struct UnsignedCase {
        std::string_view json;
        std::optional<uint64_t> want;
    };
    const UnsignedCase cases[] = {
        {R"({"n":7})", 7},
        {R"({"n":-7})", 0},
        {R"({"n":3.9})", 3},
        {R"({"n":-3.9})", 0},
        {R"({"n":1e30})", std::numeric_limits<uint64_t>::max()},
        {R"({"n":"42"})", 42},
        {R"({"n":"+42"})", 42},
        {R"({"n":"-1"})", std::nullopt},
        {R"({"n":"4 2"})", std::nullopt},
        {R"({"n":""})", std::nullopt},
        {R"({"n":"99999999999999999999"})", std::nullopt},
        {R"({"n":true})", std::nullopt},
        {R"({"m":1})", std::nullopt},
        {R"([1])", std::nullopt},
    };
    for (const UnsignedCase& c : cases) {
        EXPECT_EQ(member_unsigned(parsed(c.json), "n"), c.want) << c.json;
    }
    EXPECT_EQ(find_by_name_in_chat(parsed(R"({"a":"x","b":null,"c":[1,2]})"), "a"), "x");
    EXPECT_EQ(find_by_name_in_chat(parsed(R"({"a":"x","b":null,"c":[1,2]})"), "b"), "");
    EXPECT_EQ(find_by_name_in_chat(parsed(R"({"a":"x","b":null,"c":[1,2]})"), "c"), "[1,2]");
    EXPECT_EQ(find_by_name_in_chat(parsed(R"("a")"), "a"), "");
}

TEST(PayloadLists, TextsOfArrays) {
    const json::Value mixed = parsed(R"(["a", 3, null, "", "B\u00c9", {"x":1}])");
    const json::Array& array = *mixed.if_array();
    EXPECT_THAT(json_texts(array), ::testing::ElementsAre("a", "", "B\xC3\x89"));
    EXPECT_THAT(json_text_copies(array), ::testing::ElementsAre("a", "", "B\xC3\x89"));
    EXPECT_THAT(json_nonempty_text_copies(array), ::testing::ElementsAre("a", "B\xC3\x89"));
    EXPECT_THAT(json_lowercase_texts(array), ::testing::ElementsAre("a", "", "b\xC3\xA9"));
    const json::Value giftees =
        parsed(R"([{"username":"ann"},{"username":""},{"id":1},"bob",{"username":5}])");
    EXPECT_THAT(nonempty_usernames(*giftees.if_array()), ::testing::ElementsAre("ann"));
    const json::Value groups =
        parsed(R"([{"group":"orbisk","n":1},{"group":"Orbisk"},{},{"group":"orbisk","n":2}])");
    const auto kept = orbisk_groups(*groups.if_array());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(member_unsigned(*kept[1], "n"), 2u);
}

TEST(PayloadLists, BadgesAndWords) {
    EXPECT_THAT(role_badges({"super_mod"}),
                ::testing::ElementsAre(ChatBadge{"super_mod", "super mod", std::nullopt, false}));
    const ServiceBadge vip{"vip", "https://b/v", "VIP", 1};
    const ServiceBadge sub{"subscriber", "", "Sub", 2};
    const ServiceBadge fan{"fan", "https://b/f", "Fan", 3};
    EXPECT_THAT(author_badge_list(std::nullopt, std::nullopt, {fan, vip}),
                ::testing::ElementsAre(ChatBadge{"fan", "Fan", "https://b/f", true},
                                       ChatBadge{"vip", "VIP", "https://b/v", true}));
    EXPECT_THAT(author_badge_list(vip, sub, {fan}),
                ::testing::ElementsAre(ChatBadge{"vip", "VIP", "https://b/v", false},
                                       ChatBadge{"subscriber", "Sub", "", false},
                                       ChatBadge{"fan", "Fan", "https://b/f", true}));
    EXPECT_EQ(underscores_to_spaces("a_b__c"), "a b  c");
    EXPECT_THAT(split_words("  big   word ", ' '), ::testing::ElementsAre("big", "word"));
    EXPECT_THAT(split_words("", ' '), ::testing::IsEmpty());
}

}  // namespace
}  // namespace tandra::chat
