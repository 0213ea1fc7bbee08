#include <gtest/gtest.h>

#include <string>

#include "chat/records/chat_event.h"
#include "json/testing/record_test_support.h"

namespace tandra {
namespace {

using json::testing::expect_text_reads;
using json::testing::expect_value_reads;
using json::testing::from_text;
using json::testing::from_value;

// A whole event as an object with `members` put in after the required ones.
std::string event_with(const std::string& members) {
    return R"({"eid":7,"platform":"twitch","channel":"c","ts":-1,"kind":"message","parts":[],)"
           R"("text":"hi","flags":[false,false,false,false],"state":{"t":"live"},"meta":null)" +
           members + "}";
}

const std::string plain_event =
    R"(ok {"eid":7,"platform":"twitch","channel":"c","native_id":null,"ts":-1,"kind":"message",)"
    R"("author":null,"parts":[],"text":"hi","reply_to":null,"amount":null,"title":null,)"
    R"("art":null,"accent":null,"flags":{"first_message":false,"highlighted":false,)"
    R"("edited":false,"own":false,"replay":false},"state":{"t":"live"},"meta":null})";

TEST(ChatEvent, OptionalMembersMayBeLeftOutOfAnObject) {
    expect_value_reads(
        from_value<ChatEvent>,
        {
            {event_with(""), plain_event},
            {event_with(R"(,"author":null,"reply_to":null,"unknown":[{}])"), plain_event},
            {R"({"eid":7,"platform":"twitch","channel":"c","ts":-1,"kind":"message","parts":[],)"
             R"("text":"hi","flags":[false,false,false,false],"state":{"t":"live"}})",
             "missing field `meta`"},
            {R"({"platform":"twitch","channel":"c","ts":1,"kind":"message","parts":[],)"
             R"("flags":[false,false,false,false],"state":{"t":"live"},"meta":1})",
             "missing field `eid`"},
            {R"({"eid":1,"platform":"twitch","channel":"c","ts":1,"kind":"message","parts":[],)"
             R"("text":"t","meta":1})",
             "missing field `flags`"},
        });
}

TEST(ChatEvent, MembersReadByTheirOwnRules) {
    struct Case {
        std::string member;   // replaces the member of the same name
        std::string outcome;  // a piece of the written event, or the whole message
    };
    const Case cases[] = {
        {R"("meta":{"a":[1,2]})", R"("meta":{"a":[1,2]})"},
        {R"("eid":18446744073709551615)", R"("eid":18446744073709551615)"},
        {R"("eid":-1)", "invalid value: integer `-1`, expected u64"},
        {R"("eid":1.0)", "invalid type: floating point `1.0`, expected u64"},
        {R"("ts":-9223372036854775808)", R"("ts":-9223372036854775808)"},
        {R"("ts":9223372036854775808)",
         "invalid value: integer `9223372036854775808`, expected i64"},
        {R"("ts":2.5)", "invalid type: floating point `2.5`, expected i64"},
        {R"("platform":"orbisk")", R"("platform":"orbisk")"},
        {R"("platform":"Twitch")",
         "unknown variant `Twitch`, expected one of `orbisk`, `twitch`, `kick`, `youtube`, "
         "`owncast`, `rumble`"},
        {R"("kind":"gift_sub")", R"("kind":"gift_sub")"},
        {R"("kind":"giftsub")",
         "unknown variant `giftsub`, expected one of `message`, `action`, `system`, `bot`, "
         "`announcement`, `follow`, `sub`, `resub`, `gift_sub`, `support`, `redemption`, "
         "`raid`, `card`"},
        {R"("state":{"t":"deleted"})", R"("state":{"t":"deleted","by":null})"},
        {R"("state":{"t":"deleted","by":"mod"})", R"("state":{"t":"deleted","by":"mod"})"},
        {R"("state":{"t":"live","by":"x"})", R"("state":{"t":"live"})"},
        {R"("state":{"by":"x"})", "missing field `t`"},
        {R"("state":{"t":"gone"})", "unknown variant `gone`, expected `live` or `deleted`"},
        {R"("parts":[{"t":"text","text":"hi "},{"t":"emote","code":"K","url":"u",)"
         R"("animated":false},{"t":"mention","login":"ann"},{"t":"link","url":"l"},)"
         R"({"t":"styled","text":"s","bold":true}])",
         R"("parts":[{"t":"text","text":"hi "},{"t":"emote","code":"K","url":"u",)"
         R"("animated":false},)"
         R"({"t":"mention","login":"ann"},{"t":"link","url":"l"},)"
         R"({"t":"styled","text":"s","bold":true}])"},
        {R"("parts":[{"t":"emote","code":"K","url":"u"}])", "missing field `animated`"},
        {R"("parts":null)", "invalid type: null, expected a sequence"},
        {R"("amount":{"value":5,"unit":"USD","display":"$5"})",
         R"("amount":{"value":5.0,"unit":"USD","display":"$5","tier":null,"months":null})"},
        {R"("reply_to":{"native_id":"a","author":"b"})", "missing field `excerpt`"},
        {R"("flags":[true,false,false])",
         "invalid length 3, expected struct Flags with 5 elements"},
    };
    for (const Case& c : cases) {
        // After the base's own member of that name, so the parsed object keeps the case's.
        std::string text = event_with("");
        std::string read = json::testing::outcome(from_value<ChatEvent>(
            json::testing::parsed(text.substr(0, text.size() - 1) + "," + c.member + "}")));
        if (read.starts_with("ok ")) {
            EXPECT_NE(read.find(c.outcome), std::string::npos) << c.member << "\n" << read;
        } else {
            EXPECT_EQ(read, c.outcome) << c.member;
        }
    }
}

TEST(ChatEvent, AnArrayGivesEveryMemberOptionalOnesAsNull) {
    const std::string elements =
        R"(7,"twitch","c",null,-1,"message",null,[],"hi",null,null,null,null,null,)"
        R"([false,false,false,false],{"t":"live"},null)";
    expect_value_reads(
        from_value<ChatEvent>,
        {
            {"[" + elements + "]", plain_event},
            {R"([7,"twitch","c",null,-1,"message",null,[],"hi",null,null,null,null,null,)"
             R"([false,false,false,false],{"t":"live"}])",
             "invalid length 16, expected struct ChatEvent with 17 elements"},
            {R"([7,"twitch","c"])", "invalid length 3, expected struct ChatEvent with 17 elements"},
            {"[" + elements + ",1]", "invalid length 18, expected fewer elements in array"},
            {R"("event")", "invalid type: string \"event\", expected struct ChatEvent"},
        });
    expect_text_reads(
        from_text<ChatEvent>,
        {
            {"[" + elements + "]\n ", plain_event},
            {event_with(""), plain_event},
            {"[" + elements + ",1]", "trailing characters at line 1 column 117"},
            {R"([7,"twitch","c"])",
             "invalid length 3, expected struct ChatEvent with 17 elements at line 1 column 16"},
        });
}

}  // namespace
}  // namespace tandra
