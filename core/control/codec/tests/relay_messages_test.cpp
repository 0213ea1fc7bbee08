// The relay service's messages read from the text of one frame, and the studio's written: every
// form and refusal the link meets, with the reader's own texts (positions left off here).

#include <gtest/gtest.h>

#include <string>
#include <variant>

#include "control/codec/relay_messages.h"

namespace tandra::control {
namespace {

// "ok " and what was read written back as a relay message would be, or the error's message.
std::string read(std::string_view text) {
    auto says = parse_relay_says(text);
    if (!says) {
        return says.error().message;
    }
    auto written = json::to_compact(*says);
    return written ? "ok " + *written : "write: " + written.error().message;
}

struct Case {
    std::string text;
    std::string outcome;
};

TEST(RelaySays, ReadsEachVariantInBothForms) {
    const Case cases[] = {
        {R"({"ch":3,"type":"open"})", R"(ok {"type":"open","ch":3})"},
        {R"({"type":"open","ch":3,"note":[1,{"a":null}]})", R"(ok {"type":"open","ch":3})"},
        {R"(["close",9])", R"(ok {"type":"close","ch":9})"},
        {R"({"type":"ready","rid":"abc"})", R"(ok {"type":"ready","rid":"abc"})"},
        {R"({"rid":"","type":"ready","other":true})", R"(ok {"type":"ready","rid":""})"},
        {R"(["ready","a"])", R"(ok {"type":"ready","rid":"a"})"},
        {R"({"type":"replaced","why":"x"})", R"(ok {"type":"replaced"})"},
        {R"(["replaced"])", R"(ok {"type":"replaced"})"},
        {R"({"type":"error","error":""})", R"(ok {"type":"error","error":""})"},
        {R"(["error","gone"])", R"(ok {"type":"error","error":"gone"})"},
        {" \t\r\n{\"type\":\"open\",\"ch\":4294967295} \n",
         R"(ok {"type":"open","ch":4294967295})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.text), c.outcome) << c.text;
    }
}

TEST(RelaySays, RefusesWithTheReadersTexts) {
    const Case cases[] = {
        {R"(["close"])",
         "invalid length 0, expected struct variant RelaySays::Close with 1 element"},
        {R"(["close",9,1])", "invalid length 2, expected 1 element in sequence"},
        {R"(["ready","a","b"])", "invalid length 2, expected 1 element in sequence"},
        {R"(["ready",1,"a"])", "invalid type: integer `1`, expected a string"},
        {R"(["replaced",null])", "invalid length 1, expected 0 elements in sequence"},
        {R"({"type":"ready","rid":"a","rid":"a"})", "duplicate field `rid`"},
        {R"({"type":"open","ch":1,"ch":2})", "duplicate field `ch`"},
        {R"({"type":"open","type":"open","ch":1})", "duplicate field `type`"},
        {R"({"type":"ready","RID":"a"})", "missing field `rid`"},
        {R"({"type":"ready"})", "missing field `rid`"},
        {R"({"type":"error"})", "missing field `error`"},
        {R"({"rid":"x"})", "missing field `type`"},
        {"[]", "missing field `type`"},
        {R"({"type":"open","ch":4294967296})", "invalid value: integer `4294967296`, expected u32"},
        {R"({"type":"open","ch":-1})", "invalid value: integer `-1`, expected u32"},
        {R"({"type":"open","ch":1.0})", "invalid type: floating point `1.0`, expected u32"},
        {R"({"type":"open","ch":"1"})", "invalid type: string \"1\", expected u32"},
        {R"({"type":"ready","rid":null})", "invalid type: null, expected a string"},
        {R"({"type":"Ready","rid":"a"})",
         "unknown variant `Ready`, expected one of `ready`, `open`, `close`, `replaced`, `error`"},
        {R"({"type":1})", "invalid type: integer `1`, expected variant identifier"},
        {R"("ready")", "invalid type: string \"ready\", expected internally tagged enum RelaySays"},
        {R"({"type":"replaced"} {})", "trailing characters"},
        {"", "EOF while parsing a value"},
        {R"({"type":"open","ch":3)", "EOF while parsing an object"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read(c.text), c.outcome) << c.text;
    }
}

TEST(RelaySays, SetAsideMembersNestAtMost127Levels) {
    auto nested = [](int levels) {
        return R"({"type":"replaced","x":)" + std::string(levels - 1, '[') +
               std::string(levels - 1, ']') + "}";
    };
    EXPECT_EQ(read(nested(127)), R"(ok {"type":"replaced"})");
    EXPECT_EQ(read(nested(128)), "recursion limit exceeded");
}

TEST(RelaySays, ErrorsCarryTheirPosition) {
    auto says = parse_relay_says("{\"type\":\"open\",\n\"ch\":-1}");
    ASSERT_FALSE(says.has_value());
    EXPECT_EQ(says.error().line, 2u);
}

TEST(StudioSays, WritesCompactWithTheTypeFirst) {
    EXPECT_EQ(write_studio_says(StudioClose{7, std::nullopt}), R"({"type":"close","ch":7})");
    EXPECT_EQ(write_studio_says(StudioClose{7, "too fast"}),
              R"({"type":"close","ch":7,"reason":"too fast"})");
    EXPECT_EQ(write_studio_says(StudioClose{0, ""}), R"({"type":"close","ch":0,"reason":""})");
    EXPECT_EQ(write_studio_says(StudioHello{std::string(relay_protocol), "ab"}),
              R"({"type":"hello","protocol":"tandra-relay/1","secret":"ab"})");
    EXPECT_EQ(write_studio_says(StudioClose{1, "a\"\\/\b\t\n\f\r\x01é"}),
              "{\"type\":\"close\",\"ch\":1,\"reason\":\"a\\\"\\\\/\\b\\t\\n\\f\\r\\u0001é\"}");
}

}  // namespace
}  // namespace tandra::control

namespace tandra::control {
namespace {

json::Content text(std::string s) {
    return json::Content{std::move(s)};
}
json::Content members(std::vector<json::ContentMember> m) {
    return json::Content{std::move(m)};
}
json::Content elements(std::vector<json::Content> e) {
    return json::Content{std::move(e)};
}

std::string ready(const json::Content& remainder) {
    auto read = read_relay_ready(remainder);
    return read ? "ok " + read->rid : read.error().text();
}

TEST(RelayVariantReaders, TakeTheRemainderAfterTheTag) {
    EXPECT_EQ(ready(members({{"note", json::Content{true}}, {"rid", text("r1")}})), "ok r1");
    EXPECT_EQ(ready(members({{"rid", text("a")}, {"rid", text("a")}})), "duplicate field `rid`");
    EXPECT_EQ(ready(members({{"Rid", text("a")}})), "missing field `rid`");
    EXPECT_EQ(ready(members({{"rid", json::Content{uint64_t{3}}}})),
              "invalid type: integer `3`, expected a string");
    EXPECT_EQ(ready(elements({text("")})), "ok ");
    EXPECT_EQ(ready(elements({})),
              "invalid length 0, expected struct variant RelaySays::Ready with 1 element");
    EXPECT_EQ(ready(elements({text("a"), text("b")})),
              "invalid length 2, expected 1 element in sequence");
    EXPECT_EQ(ready(elements({json::Content{uint64_t{1}}, text("a")})),
              "invalid type: integer `1`, expected a string");

    auto error = read_relay_error(elements({text("gone")}));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->error, "gone");
    EXPECT_EQ(read_relay_error(members({})).error().text(), "missing field `error`");
}

}  // namespace
}  // namespace tandra::control
