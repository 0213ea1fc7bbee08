// Stream tags as the slugs platforms match them in.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "answers/parsed/stream_tag_slugs.h"
#include "json/text_reader.h"

namespace tandra {
namespace {

TEST(Slugify, KeepsLowerCaseLettersAndDigitsAndOneHyphenForEachRunOfOthers) {
    struct Case {
        std::string text;
        std::string slug;
    };
    const std::vector<Case> cases = {
        {"Just Chatting", "just-chatting"},
        {"  \u00a0Just   Chatting!\t", "just-chatting"},
        {"--Hello, World--", "hello-world"},
        {"Caf\u00e9 Noir", "caf-noir"},
        {"\u212aelvin", "kelvin"},  // the Kelvin sign lowers to an ASCII k
        {"\U0001F600 fun", "fun"},
        {"", ""},
        {" !? ", ""},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789", "abcdefghijklmnopqrstuvwxyz012345"},
        // Cut at 32 characters, then the hyphen the cut leaves at the end is trimmed.
        {"abcdefghijklmnopqrstuvwxyz01234 6789", "abcdefghijklmnopqrstuvwxyz01234"},
        {"\xff\xfe" "AB", "ab"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slugify(c.text), c.slug) << c.text;
    }
}

TEST(TagSlugs, TakesTheStringsOfTheTagsArrayInOrder) {
    struct Case {
        std::string object;
        std::vector<std::string> slugs;
    };
    const std::vector<Case> cases = {
        {R"({"tags":["Just Chatting",5,""]})", {"just-chatting"}},
        {R"({"tags":["B","a","B",null,{"x":1},"!!"]})", {"b", "a", "b"}},
        {R"({"tags":"Just Chatting"})", {}},
        {R"({"tags":{"0":"a"}})", {}},
        {R"({"title":"x"})", {}},
        {R"(["Just Chatting"])", {}},
    };
    for (const Case& c : cases) {
        const auto value = json::parse_json_value(c.object);
        ASSERT_TRUE(value.has_value()) << c.object;
        EXPECT_EQ(tag_slugs(*value), c.slugs) << c.object;
    }
}

}  // namespace
}  // namespace tandra
