#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "chat/records/chat_event.h"
#include "json/record_io.h"
#include "json/testing/record_test_support.h"
#include "json/write.h"

namespace tandra {
namespace {

using json::testing::text_outcome;
using json::testing::value_outcome;

struct Case {
    std::string text;
    std::string outcome;
};

const std::string roles_text =
    R"({"broadcaster":false,"moderator":true,"vip":false,"subscriber":true,"bot":false,)"
    R"("staff":false})";
const std::string flags_text =
    R"({"first_message":true,"highlighted":false,"edited":false,"own":false,"replay":false})";

std::string event_text(const std::string& middle, const std::string& tail) {
    return R"({"eid":7,"platform":"twitch","channel":"luna",)" + middle + R"("ts":-5,)" +
           R"("kind":"message","parts":[{"t":"text","text":"hi"}],"text":"hi",)" +
           R"("flags":)" + flags_text + R"(,"state":{"t":"live"})" + tail + "}";
}

const std::string plain_written =
    R"({"eid":7,"platform":"twitch","channel":"luna","native_id":null,"ts":-5,"kind":"message",)"
    R"("author":null,"parts":[{"t":"text","text":"hi"}],"text":"hi","reply_to":null,)"
    R"("amount":null,"title":null,"art":null,"accent":null,"flags":)" +
    flags_text + R"(,"state":{"t":"live"},"meta":)";

TEST(ChatEvent, ReadsAnObjectAndWritesEveryMemberBack) {
    const std::vector<Case> cases = {
        // Absent optional members are written back as null, not left out.
        {event_text("", R"(,"meta":null)"), "ok " + plain_written + "null}"},
        // Only "ts" itself is a key: a longer key that begins with it is skipped.
        {event_text("", R"(,"meta":{"x":[1,"y"]},"unknown":[true],"tsx":"no")"),
         "ok " + plain_written + R"({"x":[1,"y"]}})"},
        {event_text(R"("native_id":"n1","title":"T","art":"a.png","accent":"#fff",)",
                    R"(,"meta":0)"),
         "ok " R"({"eid":7,"platform":"twitch","channel":"luna","native_id":"n1","ts":-5,)"
         R"("kind":"message","author":null,"parts":[{"t":"text","text":"hi"}],"text":"hi",)"
         R"("reply_to":null,"amount":null,"title":"T","art":"a.png","accent":"#fff","flags":)" +
             flags_text + R"(,"state":{"t":"live"},"meta":0})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_outcome<ChatEvent>(c.text), c.outcome) << c.text;
        EXPECT_EQ(value_outcome<ChatEvent>(c.text), c.outcome) << c.text;
    }
}

TEST(ChatEvent, RefusesWhatDoesNotRead) {
    const std::vector<Case> cases = {
        {event_text("", ""), "missing field `meta` at line 1 column 232"},
        {event_text(R"("eid":8,)", R"(,"meta":null)"), "duplicate field `eid` at line 1 column 52"},
        {R"({"eid":-1})", "invalid value: integer `-1`, expected u64 at line 1 column 9"},
        {R"({"eid":1.5})", "invalid type: floating point `1.5`, expected u64 at line 1 column 10"},
        {R"({"eid":1,"platform":"Twitch"})",
         "unknown variant `Twitch`, expected one of `orbisk`, `twitch`, `kick`, `youtube`, "
         "`owncast`, `rumble` at line 1 column 28"},
        {R"({"eid":1,"platform":"kick","channel":"c","ts":1,"kind":"cheer"})",
         "unknown variant `cheer`, expected one of `message`, `action`, `system`, `bot`, "
         "`announcement`, `follow`, `sub`, `resub`, `gift_sub`, `support`, `redemption`, "
         "`raid`, `card` at line 1 column 62"},
        {"[7]", "invalid length 1, expected struct ChatEvent with 17 elements at line 1 column 3"},
        {"true", "invalid type: boolean `true`, expected struct ChatEvent at line 1 column 4"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_outcome<ChatEvent>(c.text), c.outcome) << c.text;
    }
}

TEST(ChatEvent, ReadsTheArrayFormWithAllSeventeenMembers) {
    const std::string array = R"([7,"twitch","luna",null,-5,"message",null,)"
                              R"([{"t":"text","text":"hi"}],"hi",null,null,null,null,null,)" +
                              flags_text + R"(,{"t":"live"},null])";
    EXPECT_EQ(text_outcome<ChatEvent>(array), "ok " + plain_written + "null}");
    EXPECT_EQ(value_outcome<ChatEvent>(array), "ok " + plain_written + "null}");
    EXPECT_EQ(text_outcome<ChatEvent>(array.substr(0, array.size() - 6) + "]"),
              "invalid length 16, expected struct ChatEvent with 17 elements at line 1 column 197");
    EXPECT_EQ(text_outcome<ChatEvent>(array.substr(0, array.size() - 1) + ",1]"),
              "trailing characters at line 1 column 203");
}

TEST(ChatEvent, ItsRecordsReadByKeyOrPositionAndLeaveOutTheirDefaults) {
    const std::vector<Case> authors = {
        {R"({"id":"1","login":"l","display":"L","roles":)" + roles_text +
             R"(,"badges":[{"id":"b","label":"B","rotates":false}]})",
         R"(ok {"id":"1","login":"l","display":"L","color":null,"avatar":null,"pronouns":null,)"
         R"("roles":)" +
             roles_text + R"(,"badges":[{"id":"b","label":"B","image":null}]})"},
        {R"({"id":"1","login":"l","display":"L","color":"#f00","avatar":"a","pronouns":"she",)"
         R"("roles":)" +
             roles_text + R"(,"badges":[["b","B","i.png",true],["c","C",null]]})",
         R"(ok {"id":"1","login":"l","display":"L","color":"#f00","avatar":"a","pronouns":"she",)"
         R"("roles":)" +
             roles_text +
             R"(,"badges":[{"id":"b","label":"B","image":"i.png","rotates":true},)"
             R"({"id":"c","label":"C","image":null}]})"},
        {R"({"id":"1","login":"l","display":"L","roles":{"broadcaster":true},"badges":[]})",
         "missing field `moderator` at line 1 column 64"},
        {R"({"id":"1","login":"l","display":"L","roles":)" + roles_text +
             R"(,"badges":[["c","C"]]})",
         "invalid length 2, expected struct Badge with 4 elements at line 1 column 158"},
    };
    for (const Case& c : authors) {
        EXPECT_EQ(text_outcome<ChatAuthor>(c.text), c.outcome) << c.text;
    }
    const std::vector<Case> amounts = {
        {R"({"value":4.99,"unit":"USD","display":"$4.99"})",
         R"(ok {"value":4.99,"unit":"USD","display":"$4.99","tier":null,"months":null})"},
        {R"(["5","gifts","5 gifts","1000",3])",
         "invalid type: string \"5\", expected f64 at line 1 column 4"},
        {R"([5,"gifts","5 gifts","1000",3])",
         R"(ok {"value":5.0,"unit":"gifts","display":"5 gifts","tier":"1000","months":3})"},
        {R"({"value":1,"unit":"u","display":"d","months":-3})",
         "invalid value: integer `-3`, expected u32 at line 1 column 47"},
    };
    for (const Case& c : amounts) {
        EXPECT_EQ(text_outcome<ChatAmount>(c.text), c.outcome) << c.text;
    }
    ChatAmount infinite{std::numeric_limits<double>::infinity(), "u", "d", {}, {}};
    EXPECT_EQ(json::to_compact(infinite).value(),
              R"({"value":null,"unit":"u","display":"d","tier":null,"months":null})");
    const std::vector<Case> flags = {
        {R"({"first_message":true,"highlighted":false,"edited":false,"own":true})",
         R"(ok {"first_message":true,"highlighted":false,"edited":false,"own":true,)"
         R"("replay":false})"},
        {R"([false,false,true,false])",
         R"(ok {"first_message":false,"highlighted":false,"edited":true,"own":false,)"
         R"("replay":false})"},
        {R"({"first_message":true})", "missing field `highlighted` at line 1 column 22"},
    };
    for (const Case& c : flags) {
        EXPECT_EQ(text_outcome<ChatFlags>(c.text), c.outcome) << c.text;
    }
    EXPECT_EQ(text_outcome<ChatReplyTo>(R"(["n","a","e"])"),
              R"(ok {"native_id":"n","author":"a","excerpt":"e"})");
    EXPECT_EQ(text_outcome<ChatReplyTo>(R"({"native_id":"n","author":"a"})"),
              "missing field `excerpt` at line 1 column 30");
}

TEST(ChatEvent, EnumerationsReadAsANameOrAOneMemberObject) {
    const std::vector<Case> cases = {
        {R"("gift_sub")", R"(ok "gift_sub")"},
        {R"({"raid":null})", R"(ok "raid")"},
        {R"({"raid":null,"card":null})", "expected value at line 1 column 13"},
        {"3", "invalid type: integer `3`, expected variant identifier at line 1 column 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_outcome<ChatEventKind>(c.text), c.outcome) << c.text;
    }
    EXPECT_EQ(value_outcome<ChatEventKind>("3"), "invalid type: integer `3`, expected string or map");
    EXPECT_EQ(value_outcome<ChatPlatform>(R"({"rumble":null})"), R"(ok "rumble")");
    // The chat send request's targets.
    EXPECT_EQ(value_outcome<std::vector<ChatPlatform>>(R"(["kick",{"youtube":null}])"),
              R"(ok ["kick","youtube"])");
    EXPECT_EQ(value_outcome<std::vector<ChatPlatform>>(R"(["kick","Kick"])"),
              "unknown variant `Kick`, expected one of `orbisk`, `twitch`, `kick`, `youtube`, "
              "`owncast`, `rumble`");
    EXPECT_EQ(value_outcome<std::vector<ChatPlatform>>(R"("kick")"),
              "invalid type: string \"kick\", expected a sequence");
}

TEST(ChatEvent, AWholeEventIsWrittenAsAValueInKeyOrder) {
    ChatEvent event;
    event.eid = 3;
    event.platform = ChatPlatform::kick;
    event.channel = "c";
    event.ts = 9;
    event.kind = ChatEventKind::sub;
    event.author = ChatAuthor{"1", "l", "L", {}, {}, {}, {}, {}};
    event.text = "";
    event.amount = ChatAmount{std::nan(""), "u", "d", "t", 2};
    event.state = chat_states::Deleted{"mod"};
    const std::string text = json::to_compact_text(json::to_document(event).value());
    EXPECT_EQ(text,
              R"({"accent":null,"amount":{"display":"d","months":2,"tier":"t","unit":"u",)"
              R"("value":null},"art":null,"author":{"avatar":null,"badges":[],"color":null,)"
              R"("display":"L","id":"1","login":"l","pronouns":null,"roles":{"bot":false,)"
              R"("broadcaster":false,"moderator":false,"staff":false,"subscriber":false,)"
              R"("vip":false}},"channel":"c","eid":3,"flags":{"edited":false,)"
              R"("first_message":false,"highlighted":false,"own":false,"replay":false},)"
              R"("kind":"sub","meta":null,"native_id":null,"parts":[],"platform":"kick",)"
              R"("reply_to":null,"state":{"by":"mod","t":"deleted"},"text":"","title":null,)"
              R"("ts":9})");
}

}  // namespace
}  // namespace tandra
