#include "audio/application/identity_json.h"
#include "json/record.h"
#include "json/write.h"

#include <gtest/gtest.h>

namespace tandra::audio {
namespace {

TEST(IdentityJson, WrittenWithMembersByNameAndNullForNoBundle) {
    EXPECT_EQ(json::to_compact_text(application_identity_to_json({"game.exe", {}, "Game"})),
              R"({"bundle_id":null,"executable":"game.exe","name":"Game"})");
    EXPECT_EQ(
        json::to_compact_text(application_identity_to_json({"", std::string("org.app"), "App"})),
        R"({"bundle_id":"org.app","executable":"","name":"App"})");
}

TEST(IdentityJson, ReadFromBothForms) {
    const ApplicationIdentity game{"game.exe", {}, "Game"};
    struct Case {
        const char* text;
        std::optional<ApplicationIdentity> identity;
        const char* error;
    };
    for (const Case& c : {
             Case{R"({"name":"Game","executable":"game.exe"})", game, ""},
             Case{R"({"name":"Game","executable":"game.exe","bundle_id":null,"x":1})", game, ""},
             Case{R"(["game.exe",null,"Game"])", game, ""},
             Case{R"(["game.exe","b","Game"])", ApplicationIdentity{"game.exe", "b", "Game"}, ""},
             Case{R"({"executable":"game.exe"})", std::nullopt, "missing field `name`"},
             Case{R"(["game.exe",null])", std::nullopt,
                  "invalid length 2, expected struct ApplicationIdentity with 3 elements"},
             Case{R"(["game.exe",null,"Game",4])", std::nullopt, ""},
             Case{R"(["game.exe",1,"Game"])", std::nullopt, ""},
             Case{R"(3)", std::nullopt,
                  "invalid type: integer `3`, expected struct ApplicationIdentity"},
         }) {
        auto value = json::read_text<json::Value>(c.text);
        ASSERT_TRUE(value) << c.text;
        auto read = read_application_identity(*value);
        if (c.identity) {
            ASSERT_TRUE(read) << c.text << ": " << read.error().text();
            EXPECT_EQ(*read, *c.identity) << c.text;
        } else {
            ASSERT_FALSE(read) << c.text;
            if (*c.error != '\0') {
                EXPECT_EQ(read.error().message, c.error) << c.text;
            }
        }
    }
}

TEST(IdentityJson, ADuplicateMemberIsRefused) {
    auto read = read_application_identity_text(R"({"executable":"a","name":"A","name":"B"})");
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error().message, "duplicate field `name`");
    EXPECT_TRUE(read_application_identity_text(R"({"executable":"a","name":"A"})"));
}

TEST(IdentityJson, RulesKeepOnlyUsableIdentities) {
    auto list = json::read_text<json::Value>(
        R"([["a.exe",null,"A"],{"executable":"b","name":"  "},7,{"executable":"","bundle_id":"c","name":"C"}])");
    ASSERT_TRUE(list);
    auto rule = read_application_rule("except", &*list);
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->mode, RuleMode::Except);
    ASSERT_EQ(rule->applications.size(), 2u);
    EXPECT_EQ(rule->applications[1].name, "C");
    EXPECT_FALSE(read_application_rule("Only", &*list));
    EXPECT_FALSE(read_application_rule(std::nullopt, &*list));
    json::Value not_array("x");
    EXPECT_TRUE(read_application_rule("only", &not_array)->applications.empty());
    EXPECT_TRUE(read_application_rule("only", nullptr)->applications.empty());
}

}  // namespace
}  // namespace tandra::audio
