// The depth and the node ids of condition trees, the matching of the text kinds, and the live
// input types a source_stopped trigger is held to.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "json/record.h"
#include "model/rules/condition_facts.h"
#include "model/automation/trigger_studio.h"

namespace tandra {
namespace {

Condition read(const std::string& text) {
    auto condition = json::read_text<Condition>(text);
    EXPECT_TRUE(condition) << condition.error().text();
    return condition ? *condition : Condition{};
}

const std::string a = "00000000-0000-0000-0000-00000000000a";
const std::string b = "00000000-0000-0000-0000-00000000000b";
const std::string c = "00000000-0000-0000-0000-00000000000c";

Uuid uuid(const std::string& text) {
    return *parse_uuid(text);
}

TEST(ConditionFacts, CountsTheNestingOfAllAnyAndNotOnly) {
    const std::string leaf = R"({"kind":"muted","source":")" + a + R"(","not":true})";
    EXPECT_EQ(condition_depth(read(leaf)), 1u);
    EXPECT_EQ(condition_depth(read(R"({"kind":"any","conditions":[]})")), 1u);
    EXPECT_EQ(condition_depth(read(R"({"kind":"later","conditions":[[[]]]})")), 1u);
    EXPECT_EQ(condition_depth(read(R"({"kind":"all","conditions":[{"kind":"any","conditions":[)" +
                                   leaf + "]}," + leaf + "]}")),
              3u);
    EXPECT_EQ(condition_depth(
                  read(R"({"kind":"not","condition":{"kind":"not","condition":)" + leaf + "}}")),
              3u);
}

TEST(ConditionFacts, NamesTheNodesOfEveryLeafInOrder) {
    const Condition tree =
        read(R"({"kind":"all","conditions":[{"kind":"scene_settled","scene":")" + a +
             R"("},{"kind":"text","text":"x","value":"y"},{"kind":"not","condition":)"
             R"({"kind":"media_progress","point":"finished","source":")" +
             b + R"("}},{"kind":"any","conditions":[{"kind":"filter_enabled","filter":")" + c +
             R"("},{"kind":"layer_visible","item":")" + a +
             R"("},{"kind":"output_active","output":"stream"},{"kind":"unknown","source":")" + b +
             R"("}]}]})");
    EXPECT_EQ(condition_node_ids(tree), (std::vector<Uuid>{uuid(a), uuid(b), uuid(c), uuid(a)}));
}

TEST(ConditionFacts, MatchesTextsTrimmedAndCaseFolded) {
    struct Case {
        TextMatch match;
        std::string checked;
        std::string value;
        bool holds;
    };
    const Case cases[] = {
        {TextMatch::is, "  Hello World \t", "hello world", true},
        {TextMatch::is, "Straße", "STRASSE", true},
        {TextMatch::is, "hello", "hell", false},
        {TextMatch::contains, "Game Over", " over ", true},
        {TextMatch::contains, "abc", "", true},
        {TextMatch::starts_with, "ab", "abc", false},
        {TextMatch::starts_with, "ABC", "ab", true},
        {TextMatch::ends_with, "ABC", "bc", true},
        {TextMatch::ends_with, "ABC", "ab", false},
        {TextMatch::empty, "   ", "x", true},
        {TextMatch::empty, " a ", "", false},
        {TextMatch::not_empty, "a", "", true},
        {TextMatch::not_empty, "\u3000", "a", false},
    };
    for (const Case& t : cases) {
        SCOPED_TRACE(t.checked + " / " + t.value);
        EXPECT_EQ(text_matches(t.match, t.checked, t.value), t.holds);
    }
}

TEST(ConditionFacts, KnowsTheLiveInputTypes) {
    for (const char* type :
         {"tandra.ndi", "tandra.camera", "tandra.game_capture", "tandra.spout"}) {
        EXPECT_TRUE(is_live_input_type(type)) << type;
    }
    for (const char* type : {"tandra.text", "tandra.media", "tandra.Camera", ""}) {
        EXPECT_FALSE(is_live_input_type(type)) << type;
    }
}

}  // namespace
}  // namespace tandra
