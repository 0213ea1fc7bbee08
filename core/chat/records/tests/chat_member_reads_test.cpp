#include <gtest/gtest.h>

#include <string>

#include "chat/records/chat_bus_records.h"
#include "chat/records/chat_event.h"
#include "json/testing/record_test_support.h"

namespace tandra {
namespace {

using json::testing::expect_text_reads;
using json::testing::expect_value_reads;
using json::testing::from_text;
using json::testing::from_value;

TEST(ReplyToAndFlags, ReadFromValuesAndFromText) {
    expect_value_reads(
        from_value<ChatReplyTo>,
        {
            {R"({"native_id":"m1","author":"ann","excerpt":"hi","x":1})",
             R"(ok {"native_id":"m1","author":"ann","excerpt":"hi"})"},
            {R"(["m1","ann","hi"])", R"(ok {"native_id":"m1","author":"ann","excerpt":"hi"})"},
            {R"({"native_id":"a","author":"b"})", "missing field `excerpt`"},
            {R"(["m1","ann"])", "invalid length 2, expected struct ReplyTo with 3 elements"},
            {R"({"native_id":"a","author":null,"excerpt":"c"})",
             "invalid type: null, expected a string"},
        });
    expect_text_reads(from_text<ChatReplyTo>,
                      {
                          {R"( {"native_id":"m1","author":"ann","excerpt":"hi"} )",
                           R"(ok {"native_id":"m1","author":"ann","excerpt":"hi"})"},
                          {R"(["m1","ann","hi","x"])", "trailing characters at line 1 column 18"},
                          {R"({"native_id":"m1","native_id":"m2"})",
                           "duplicate field `native_id` at line 1 column 30"},
                          {R"({"native_id":"m1","author":"ann","excerpt":"hi"} x)",
                           "trailing characters at line 1 column 50"},
                          {"", "EOF while parsing a value at line 1 column 0"},
                      });
    const std::string no_replay =
        R"(ok {"first_message":false,"highlighted":false,"edited":false,"own":true,)"
        R"("replay":false})";
    expect_value_reads(
        from_value<ChatFlags>,
        {
            {R"({"first_message":false,"highlighted":false,"edited":false,"own":true})", no_replay},
            {"[false,false,false,true]", no_replay},
            {"[true,false,false]", "invalid length 3, expected struct Flags with 5 elements"},
            {"[true,false,false,true,true,true]",
             "invalid length 6, expected fewer elements in array"},
            {R"({"first_message":0,"highlighted":false,"edited":false,"own":true})",
             "invalid type: integer `0`, expected a boolean"},
            {R"({"highlighted":false,"edited":false})", "missing field `first_message`"},
            {R"({"first_message":false,"highlighted":false,"edited":false,"own":true,"replay":null})",
             "invalid type: null, expected a boolean"},
        });
    expect_text_reads(
        from_text<ChatFlags>,
        {
            {R"({"first_message": false, "highlighted": false, "edited": false, "own": true})",
             no_replay},
            {"[false,false,false,true]", no_replay},
            {R"({"first_message":false,"highlighted":false,"edited":false})",
             "missing field `own` at line 1 column 58"},
            {"[true,false,false]",
             "invalid length 3, expected struct Flags with 5 elements at line 1 "
             "column 18"},
            {"[true,false,false,true,true,true]", "trailing characters at line 1 column 29"},
            {R"({"first_message":false,"highlighted":false,"edited":0,"own":true})",
             "invalid type: integer `0`, expected a boolean at line 1 column 53"},
        });
}

TEST(ChatAuthor, RolesAndBadgesAreRequiredButTheBadgesMayBeNone) {
    const std::string roles =
        R"("roles":{"broadcaster":false,"moderator":true,"vip":false,"subscriber":true,)"
        R"("bot":false,"staff":false})";
    expect_value_reads(
        from_value<ChatAuthor>,
        {
            {R"({"id":"1","login":"ann","display":"Ann",)" + roles + R"(,"badges":[]})",
             R"(ok {"id":"1","login":"ann","display":"Ann","color":null,"avatar":null,)"
             R"("pronouns":null,)" +
                 roles + R"(,"badges":[]})"},
            {R"(["1","ann","Ann",null,null,"she/her",[true,true,true,true,true,true],)"
             R"([["mod","Moderator",null]]])",
             R"(ok {"id":"1","login":"ann","display":"Ann","color":null,"avatar":null,)"
             R"("pronouns":"she/her","roles":{"broadcaster":true,"moderator":true,"vip":true,)"
             R"("subscriber":true,"bot":true,"staff":true},"badges":[{"id":"mod",)"
             R"("label":"Moderator","image":null}]})"},
            {R"(["1","ann","Ann",null,null])",
             "invalid length 5, expected struct Author with 8 elements"},
            {R"({"id":"1","login":"ann","display":"Ann",)" + roles + "}", "missing field `badges`"},
            {R"({"id":"1","login":"ann","display":"Ann","roles":null,"badges":[]})",
             "invalid type: null, expected struct Roles"},
            {R"({"id":"1","login":"ann","display":"Ann",)" + roles + R"(,"badges":null})",
             "invalid type: null, expected a sequence"},
        });
    expect_value_reads(
        from_value<ChatRoles>,
        {
            {"[true,true,true,true,true]",
             "invalid length 5, expected struct Roles with 6 elements"},
            {R"({"broadcaster":false,"moderator":true,"vip":null,"subscriber":true,"bot":false,)"
             R"("staff":false})",
             "invalid type: null, expected a boolean"},
            {R"({"broadcaster":false,"moderator":true,"vip":1,"subscriber":true,"bot":false,)"
             R"("staff":false})",
             "invalid type: integer `1`, expected a boolean"},
            {R"({"broadcaster":false,"moderator":true,"vip":false,"subscriber":true,"bot":false})",
             "missing field `staff`"},
        });
}

TEST(ChatBadge, TheImageMustStandInAnArrayButRotatesMayBeLeftOff) {
    const std::string plain = R"(ok {"id":"mod","label":"Moderator","image":null})";
    expect_value_reads(
        from_value<ChatBadge>,
        {
            {R"({"id":"mod","label":"Moderator"})", plain},
            {R"(["mod","Moderator",null])", plain},
            {R"(["mod","Moderator"])", "invalid length 2, expected struct Badge with 4 elements"},
            {R"(["mod","Moderator",null,true,1])",
             "invalid length 5, expected fewer elements in array"},
        });
    expect_text_reads(
        from_text<ChatBadge>,
        {
            {R"({"id":"mod","label":"Moderator"})", plain},
            {R"(["mod", "Moderator", null])", plain},
            {R"(["mod","Moderator","b.png",true])",
             R"(ok {"id":"mod","label":"Moderator","image":"b.png","rotates":true})"},
            {R"(["mod","Moderator"])",
             "invalid length 2, expected struct Badge with 4 elements at line 1 column 19"},
            {R"(["mod","Moderator",null,true,1])", "trailing characters at line 1 column 30"},
            {R"({"label":"Moderator"})", "missing field `id` at line 1 column 21"},
            {R"({"id":"mod"})", "missing field `label` at line 1 column 12"},
            {R"({"id":"mod","label":"Moderator","rotates":null})",
             "invalid type: null, expected a boolean at line 1 column 46"},
            {R"({"id":"mod","label":"Moderator","image":5})",
             "invalid type: integer `5`, expected a string at line 1 column 41"},
        });
}

TEST(ChatAmountAndPinned, NumbersKeepTheirSignAndWidth) {
    expect_value_reads(
        from_value<ChatAmount>,
        {
            {R"({"value":5,"unit":"USD","display":"$5"})",
             R"(ok {"value":5.0,"unit":"USD","display":"$5","tier":null,"months":null})"},
            {R"([-2.5,"bits","-2.5",null,3])",
             R"(ok {"value":-2.5,"unit":"bits","display":"-2.5","tier":null,"months":3})"},
            {R"({"value":1,"unit":"u","display":"d","months":-1})",
             "invalid value: integer `-1`, expected u32"},
            {R"({"value":1,"unit":"u","display":"d","months":4294967296})",
             "invalid value: integer `4294967296`, expected u32"},
            {R"([1,"u","d",null])", "invalid length 4, expected struct Amount with 5 elements"},
        });
    expect_value_reads(
        from_value<Pinned>,
        {
            {R"({"native_id":"m","author":"a","text":"t","pinned_by":"p","expires_at":-5})",
             R"(ok {"native_id":"m","author":"a","text":"t","pinned_by":"p","expires_at":-5})"},
            {R"(["m","a","t","p"])", "invalid length 4, expected struct Pinned with 5 elements"},
            {R"({"native_id":"m","author":"a","text":"t","pinned_by":"p","expires_at":1.5})",
             "invalid type: floating point `1.5`, expected i64"},
            {R"({"native_id":"m","author":"a","text":"t","pinned_by":"p"})",
             "missing field `expires_at`"},
        });
}

}  // namespace
}  // namespace tandra
