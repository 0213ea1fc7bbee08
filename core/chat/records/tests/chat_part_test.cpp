#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chat/records/chat_connection.h"
#include "chat/records/chat_part.h"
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

TEST(ChatPart, ReadsEachVariantWithTheTagAnywhere) {
    const std::vector<Case> cases = {
        {R"({"t":"text","text":"hi"})", R"(ok {"t":"text","text":"hi"})"},
        {R"({"url":"https://x","t":"link"})", R"(ok {"t":"link","url":"https://x"})"},
        {R"({"t":"mention","login":"luna","extra":{"a":1}})", R"(ok {"t":"mention","login":"luna"})"},
        // An emote leaves out what it does not have.
        {R"({"t":"emote","code":"Kappa","url":"u","animated":false,"zero_width":false,)"
         R"("scales":[]})",
         R"(ok {"t":"emote","code":"Kappa","url":"u","animated":false})"},
        {R"({"t":"emote","code":"K","url":"u","animated":true,"zero_width":true,"source":"7tv",)"
         R"("scales":["1x","2x"]})",
         R"(ok {"t":"emote","code":"K","url":"u","animated":true,"zero_width":true,)"
         R"("source":"7tv","scales":["1x","2x"]})"},
        {R"({"t":"emote","code":"K","url":"u","animated":true,"source":null})",
         R"(ok {"t":"emote","code":"K","url":"u","animated":true})"},
        {R"({"t":"styled","text":"b","bold":true,"italic":false})",
         R"(ok {"t":"styled","text":"b","bold":true})"},
        {R"(["styled","b",false,true])", R"(ok {"t":"styled","text":"b","italic":true})"},
        {R"(["emote","K","u",false])", R"(ok {"t":"emote","code":"K","url":"u","animated":false})"},
        {R"(["text","hi"])", R"(ok {"t":"text","text":"hi"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_outcome<ChatPart>(c.text), c.outcome) << c.text;
        EXPECT_EQ(value_outcome<ChatPart>(c.text), c.outcome) << c.text;
    }
}

TEST(ChatPart, RefusesWithTheReadersMessages) {
    const std::vector<Case> cases = {
        {R"({"text":"hi"})", "missing field `t`"},
        {R"({"t":"Text","text":"hi"})",
         "unknown variant `Text`, expected one of `text`, `emote`, `mention`, `link`, `styled`"},
        {R"({"t":"emote","code":"K","url":"u"})", "missing field `animated`"},
        {R"({"t":"text"})", "missing field `text`"},
        {R"(["text"])", "invalid length 0, expected struct variant Part::Text with 1 element"},
        {R"(["text","a","b"])", "invalid length 2, expected 1 element in sequence"},
        {"5", "invalid type: integer `5`, expected internally tagged enum Part"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_outcome<ChatPart>(c.text), c.outcome) << c.text;
    }
    EXPECT_EQ(text_outcome<ChatPart>(R"({"t":"text","text":"a","text":"b"})"),
              "duplicate field `text` at line 1 column 34");
    EXPECT_EQ(text_outcome<ChatPart>(R"({"t":"text","t":"link","url":"x"})"),
              "duplicate field `t` at line 1 column 16");
}

TEST(ChatPart, BodiesFollowTheirAbsenceRules) {
    const std::vector<Case> cases = {
        {R"({"t":"styled","text":"hi"})", R"(ok {"t":"styled","text":"hi"})"},
        {R"(["styled","hi",true])", R"(ok {"t":"styled","text":"hi","bold":true})"},
        {R"({"t":"styled","text":"hi","bold":1})", "invalid type: integer `1`, expected a boolean"},
        {R"({"t":"styled","bold":true})", "missing field `text`"},
        {R"({"t":"mention"})", "missing field `login`"},
        {R"(["mention"])", "invalid length 0, expected struct variant Part::Mention with 1 element"},
        {R"(["link","a","b"])", "invalid length 2, expected 1 element in sequence"},
        {R"(["styled"])", "invalid length 0, expected struct variant Part::Styled with 3 elements"},
        // A tag is a name, never a position.
        {R"({"t":2,"login":"x"})", "invalid type: integer `2`, expected variant identifier"},
        {R"([2,"x"])", "invalid type: integer `2`, expected variant identifier"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_outcome<ChatPart>(c.text), c.outcome) << c.text;
    }
}

TEST(ChatState, IsLiveOrDeletedWithTheModeratorOrNull) {
    const std::vector<Case> cases = {
        {R"({"t":"live"})", R"(ok {"t":"live"})"},
        {R"({"t":"live","by":"x"})", R"(ok {"t":"live"})"},
        {R"({"t":"deleted"})", R"(ok {"t":"deleted","by":null})"},
        {R"({"t":"deleted","by":"mod"})", R"(ok {"t":"deleted","by":"mod"})"},
        {R"(["deleted",null])", R"(ok {"t":"deleted","by":null})"},
        {R"(["live"])", R"(ok {"t":"live"})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_outcome<ChatState>(c.text), c.outcome) << c.text;
        EXPECT_EQ(value_outcome<ChatState>(c.text), c.outcome) << c.text;
    }
    EXPECT_EQ(value_outcome<ChatState>(R"(["live","x"])"),
              "invalid length 1, expected 0 elements in sequence");
    EXPECT_EQ(value_outcome<ChatState>(R"(["deleted"])"),
              "invalid length 0, expected struct variant State::Deleted with 1 element");
    EXPECT_EQ(value_outcome<ChatState>(R"({"t":"deleted","by":5})"),
              "invalid type: integer `5`, expected a string");
    EXPECT_EQ(value_outcome<ChatState>(R"({"t":1})"),
              "invalid type: integer `1`, expected variant identifier");
    EXPECT_EQ(value_outcome<ChatState>(R"({"t":"gone"})"),
              "unknown variant `gone`, expected `live` or `deleted`");
    EXPECT_EQ(value_outcome<ChatState>("null"),
              "invalid type: null, expected internally tagged enum State");
}

TEST(Connection, ReadsEachStateAndNeedsWhyWhenStopped) {
    const std::vector<Case> cases = {
        {R"({"t":"connecting"})", R"(ok {"t":"connecting"})"},
        {R"(["live"])", R"(ok {"t":"live"})"},
        {R"(["stopped","network"])", R"(ok {"t":"stopped","why":"network"})"},
        {R"({"why":"timeout","t":"retrying","n":1})", R"(ok {"t":"retrying","why":"timeout"})"},
        {R"(["stopped"])",
         "invalid length 0, expected struct variant Connection::Stopped with 1 element"},
        {R"(["retrying","a","b"])",
         "invalid length 2, expected 1 element in sequence"},
        {R"({"t":"stopped"})", "missing field `why`"},
        {R"("live")", "invalid type: string \"live\", expected internally tagged enum Connection"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(value_outcome<Connection>(c.text), c.outcome) << c.text;
    }
    EXPECT_EQ(json::to_compact_text(json::to_document(Connection{connections::Retrying{"t"}}).value()),
              R"({"t":"retrying","why":"t"})");
}

}  // namespace
}  // namespace tandra
