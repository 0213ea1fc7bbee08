#include "chat/owncast/owncast_events.h"

#include <gtest/gtest.h>

#include <string>

#include "json/text_reader.h"

namespace tandra::chat {
namespace {

using chat_parts::Emote;
using chat_parts::Link;
using chat_parts::Text;

constexpr std::string_view server = "https://oc.example.com/";

OwncastEventOutcome read(std::string_view record) {
    return read_owncast_event(server, "my owncast", json::parse_json_value(record).value());
}

ChatEvent event_of(const OwncastEventOutcome& outcome) {
    const ChatEvent* event = std::get_if<ChatEvent>(&outcome);
    EXPECT_NE(event, nullptr);
    return event != nullptr ? *event : ChatEvent{};
}

TEST(OwncastEvents, ChatMessages) {
    const ChatEvent event = event_of(read(R"({"type":"CHAT","id":"m1",
        "timestamp":"2024-05-01T10:00:00.25Z","body":"<p>hello <b>there</b></p>",
        "user":{"id":"u1","displayName":"Ann","displayColor":9,"scopes":["MODERATOR"]}})"));
    EXPECT_EQ(event.platform, ChatPlatform::owncast);
    EXPECT_EQ(event.channel, "my owncast");
    EXPECT_EQ(event.native_id, "m1");
    EXPECT_EQ(event.ts, 1714557600250);
    EXPECT_EQ(event.kind, ChatEventKind::message);
    EXPECT_EQ(event.text, "hello there");
    EXPECT_EQ(event.parts, std::vector<ChatPart>{Text{"hello there"}});
    ASSERT_TRUE(event.author);
    EXPECT_EQ(event.author->id, "u1");
    EXPECT_EQ(event.author->login, "Ann");
    EXPECT_EQ(event.author->display, "Ann");
    EXPECT_EQ(event.author->color, "#F4E413");
    EXPECT_TRUE(event.author->roles.moderator);
    EXPECT_FALSE(event.author->roles.bot);
    EXPECT_EQ(event.eid, 0u);
    EXPECT_EQ(event.meta, json::Value());
}

TEST(OwncastEvents, AuthorsColoursAndKinds) {
    struct Case {
        std::string user;
        std::optional<std::string> colour;
        bool moderator;
        ChatEventKind kind;
    };
    const std::vector<Case> cases = {
        {R"({"displayColor":9})", "#F4E413", false, ChatEventKind::message},
        {R"({"displayColor":-1})", "#FF53FF", false, ChatEventKind::message},
        {R"({"displayColor":3.5})", std::nullopt, false, ChatEventKind::message},
        {R"({"displayColor":18446744073709551615})", std::nullopt, false, ChatEventKind::message},
        {R"({"scopes":["moderator"]})", std::nullopt, false, ChatEventKind::message},
        {R"({"scopes":"MODERATOR"})", std::nullopt, false, ChatEventKind::message},
        {R"({"isBot":true})", std::nullopt, false, ChatEventKind::bot},
        {R"({"isBot":"yes"})", std::nullopt, false, ChatEventKind::message},
    };
    for (const Case& c : cases) {
        const ChatEvent& event =
            event_of(read(R"({"type":"CHAT","body":"x","user":)" + c.user + "}"));
        ASSERT_TRUE(event.author) << c.user;
        EXPECT_EQ(event.author->color, c.colour) << c.user;
        EXPECT_EQ(event.author->roles.moderator, c.moderator) << c.user;
        EXPECT_EQ(event.kind, c.kind) << c.user;
    }
    const ChatEvent anonymous = event_of(read(R"({"type":"CHAT","body":""})"));
    EXPECT_FALSE(anonymous.author);
    EXPECT_EQ(anonymous.kind, ChatEventKind::message);
    EXPECT_TRUE(anonymous.parts.empty());
}

TEST(OwncastEvents, RecordsThatAreIgnoredOrHide) {
    struct Case {
        std::string record;
        std::optional<std::vector<std::string>> hidden;  // none: ignored
    };
    const std::vector<Case> cases = {
        {R"({"type":"CHAT","body":"x","visible":false})", std::nullopt},
        {R"({"type":"SYSTEM","body":"<p> </p>"})", std::nullopt},
        {R"({"type":"chat","body":"x"})", std::nullopt},
        {R"({"type":"NAME_CHANGE","body":"x"})", std::nullopt},
        {R"(["CHAT"])", std::nullopt},
        {R"({"type":"VISIBILITY-UPDATE","visible":false,"ids":["a",5,"b"]})",
         std::vector<std::string>{"a", "b"}},
        {R"({"type":"VISIBILITY-UPDATE","visible":true,"ids":["a"]})", std::nullopt},
        {R"({"type":"VISIBILITY-UPDATE","ids":["a"]})", std::nullopt},
        {R"({"type":"VISIBILITY-UPDATE","visible":false,"ids":[]})", std::nullopt},
    };
    for (const Case& c : cases) {
        const OwncastEventOutcome outcome = read(c.record);
        if (c.hidden) {
            ASSERT_TRUE(std::holds_alternative<OwncastHidden>(outcome)) << c.record;
            EXPECT_EQ(std::get<OwncastHidden>(outcome).ids, *c.hidden);
        } else {
            EXPECT_TRUE(std::holds_alternative<OwncastIgnored>(outcome)) << c.record;
        }
    }
    EXPECT_TRUE(std::holds_alternative<ChatEvent>(read(R"({"type":"CHAT","body":"x"})")));
}

TEST(OwncastEvents, SystemNoticesAndFollows) {
    const ChatEvent notice =
        event_of(read(R"({"type":"CHAT_ACTION","id":"n","body":"Ann joined"})"));
    EXPECT_EQ(notice.kind, ChatEventKind::system);
    EXPECT_EQ(notice.text, "Ann joined");
    EXPECT_FALSE(notice.author);
    EXPECT_FALSE(notice.native_id);

    const std::vector<std::pair<std::string, std::string>> follows = {
        {R"({"type":"FEDIVERSE_ENGAGEMENT_FOLLOW","title":"","user":{"displayName":"B"}})", ""},
        {R"({"type":"FEDIVERSE_ENGAGEMENT_FOLLOW","user":{"displayName":"B"}})", "B"},
        {R"({"type":"FEDIVERSE_ENGAGEMENT_FOLLOW","title":7})", "Someone on the fediverse"},
    };
    for (const auto& [record, name] : follows) {
        const ChatEvent follow = event_of(read(record));
        EXPECT_EQ(follow.kind, ChatEventKind::follow) << record;
        ASSERT_TRUE(follow.author);
        EXPECT_EQ(follow.author->display, name) << record;
        EXPECT_EQ(follow.author->login, name) << record;
        EXPECT_EQ(follow.author->id, "");
        EXPECT_TRUE(follow.parts.empty());
        EXPECT_EQ(follow.text, "");
    }
}

TEST(OwncastEvents, MessageHtmlBecomesParts) {
    struct Case {
        std::string body;
        std::vector<ChatPart> parts;
        std::string text;
    };
    const std::vector<Case> cases = {
        {"hi <img src='/pics/smile.GIF' alt=':smile:'> there",
         {Text{"hi "},
          Emote{":smile:", "https://oc.example.com/pics/smile.GIF", true, false, {}, {}},
          Text{" there"}},
         "hi :smile: there"},
        {"<img src=\"https://cdn.example.com/e.png\" title=\"wave\"/>",
         {Emote{"wave", "https://cdn.example.com/e.png", false, false, {}, {}}},
         "wave"},
        {"<img alt=x>plain", {Text{"plain"}}, "plain"},
        {"<a href=x>label</a>", {Link{"x"}}, "label"},
        {"see <a href=\"https://a.example\">a</a> <a>b</a>",
         {Text{"see "}, Link{"https://a.example"}, Text{" "}},
         "see a b"},
        {"<p>one</p><p>two</p>", {Text{"one two"}}, "one two"},
        {"x<div>y", {Text{"xy"}}, "xy"},
        {"a<br>b<BR/>c", {Text{"a b c"}}, "a b c"},
        {"keep <this", {Text{"keep "}}, "keep"},
        {"&lt;&gt;&amp;&#x41;&#65;&nbsp;.", {Text{"<>&AA ."}}, "<>&AA ."},
        {"&bogus; &#xZZ; &#-5; &#1114112; &#xD800; &amp", {Text{"&bogus; &#xZZ; &#-5; &#1114112; &#xD800; &amp"}},
         "&bogus; &#xZZ; &#-5; &#1114112; &#xD800; &amp"},
    };
    for (const Case& c : cases) {
        const OwncastBody body = owncast_html_to_parts(c.body, server);
        EXPECT_EQ(body.parts, c.parts) << c.body;
        EXPECT_EQ(body.text, c.text) << c.body;
    }
}

TEST(OwncastEvents, AttributesAndEntities) {
    struct Case {
        std::string tag;
        std::string name;
        std::optional<std::string> value;
    };
    const std::vector<Case> cases = {
        {"img SRC=\"a&amp;b\"", "src", "a&b"},
        {"img src='q' alt=\"\"", "alt", ""},
        {"img src=bare next=1", "src", "bare"},
        {"img src=\"unclosed", "src", "unclosed"},
        {"img src=", "src", std::nullopt},
        {"img data-src=x", "src", std::nullopt},
        {"img alt=a alt=b", "alt", "a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(read_html_attribute(c.tag, c.name), c.value) << c.tag;
    }
    EXPECT_EQ(decode_html_entities("&#+65;&#X42;&apos;&#39;&quot;"), "AB''\"");
    EXPECT_EQ(decode_html_entities("&;&verylongname;"), "&;&verylongname;");
}

TEST(OwncastEntities, AReferenceEndsWithinTenCharactersOfItsAmpersand) {
    struct Case {
        std::string text;
        std::string decoded;
    };
    const Case cases[] = {
        {"fish &amp; chips", "fish & chips"},
        {"&lt;b&gt;", "<b>"},
        {"&&amp;&", "&&&"},
        {"&amp", "&amp"},
        {"& amp;", "& amp;"},
        {"&#x1F600;", "\xF0\x9F\x98\x80"},
        {"&#128512;", "\xF0\x9F\x98\x80"},
        {"&#x10FFFF;", "\xF4\x8F\xBF\xBF"},
        {"&#x110000;", "&#x110000;"},
        {"&#xD800;", "&#xD800;"},
        {"&#00000065;", "A"},              // nine characters between "&" and ";"
        {"&#000000065;", "&#000000065;"},  // ten: too far
        {"&lt &gt;", "&lt >"},
        {std::string(1000, '&') + "lt;", std::string(999, '&') + "<"},
        {std::string(1000, '&'), std::string(1000, '&')},
        {"&" + std::string(1000, 'x') + ";", "&" + std::string(1000, 'x') + ";"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(decode_html_entities(c.text), c.decoded) << c.text.substr(0, 40);
    }
}

}  // namespace
}  // namespace tandra::chat
