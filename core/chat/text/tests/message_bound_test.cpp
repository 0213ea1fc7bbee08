#include "chat/text/message_bound.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tandra::chat {
namespace {

std::string repeated(std::string_view piece, size_t times) {
    std::string out;
    for (size_t i = 0; i < times; ++i) {
        out += piece;
    }
    return out;
}

TEST(MessageBound, TextIsCutOnACharacterBoundary) {
    struct Case {
        std::string text;
        size_t limit;
        std::string kept;  // the text as it stays
        bool cut;
    };
    const Case cases[] = {
        {"hello", 5, "hello", false},
        {"hello!", 5, "hello", true},
        {"", 0, "", false},
        {"a", 0, "", true},
        {"\u00e9\u00e9\u00e9", 2, "\u00e9\u00e9", true},             // two bytes each
        {"\u20ac\u20ac", 1, "\u20ac", true},                         // three
        {"\U0001F600\U0001F600x", 2, "\U0001F600\U0001F600", true},  // four
        {"\U0001F600\U0001F600", 2, "\U0001F600\U0001F600", false},
        // A byte that leads nothing stays with the character before it.
        {"a\x80\x80"
         "b",
         1, "a\x80\x80", true},
        {"\x80\x80"
         "b",
         1, "\x80\x80", true},
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        EXPECT_EQ(cut_text(text, c.limit), c.cut) << c.text;
        EXPECT_EQ(text, c.kept) << c.text;
    }
}

TEST(MessageBound, AnEventLongerThanTheBoundEndsInTheMarkAndIsMarkedCut) {
    ChatEvent event;
    event.text = repeated("\u00e9", chat_message_limit) + "tail";
    event.parts = {chat_parts::Text{event.text}};
    EXPECT_TRUE(bound_chat_event(event));
    const std::string kept = repeated("\u00e9", chat_message_limit) + "\u2026";
    EXPECT_EQ(event.text, kept);
    EXPECT_EQ(event.parts, std::vector<ChatPart>{chat_parts::Text{kept}});
    EXPECT_TRUE(is_cut(event));

    ChatEvent fits;
    fits.text = repeated("x", chat_message_limit);
    fits.parts = {chat_parts::Text{fits.text}};
    const ChatEvent before = fits;
    EXPECT_FALSE(bound_chat_event(fits));
    EXPECT_EQ(fits, before);
}

TEST(MessageBound, PartsCountTheirCharactersAndWholePartsGoPastTheBound) {
    const auto emote = [](std::string code) {
        chat_parts::Emote emote;
        emote.code = std::move(code);
        emote.url = "https://e/1";
        return ChatPart{std::move(emote)};
    };
    struct Case {
        std::vector<ChatPart> parts;
        std::vector<ChatPart> kept;
    };
    const Case cases[] = {
        // A text part is cut inside; the mark joins it.
        {{chat_parts::Text{"abc"}, chat_parts::Styled{"defgh", true, false}},
         {chat_parts::Text{"abc"}, chat_parts::Styled{"de\u2026", true, false}}},
        // An emote, mention or link is kept whole or not at all.
        {{chat_parts::Text{"abc"}, emote("Kappa"), chat_parts::Text{"x"}},
         {chat_parts::Text{"abc\u2026"}}},
        {{emote("KappaPride")}, {chat_parts::Text{"\u2026"}}},
        {{chat_parts::Mention{"ann"}, chat_parts::Link{"https://a.example"}},
         {chat_parts::Mention{"ann"}, chat_parts::Text{"\u2026"}}},
        // Every part counts at least one: many empty texts are cut too.
        {std::vector<ChatPart>(6, chat_parts::Text{""}),
         {chat_parts::Text{""}, chat_parts::Text{""}, chat_parts::Text{""}, chat_parts::Text{""},
          chat_parts::Text{"\u2026"}}},
        {{chat_parts::Text{"abcde"}}, {chat_parts::Text{"abcde"}}},
    };
    for (const Case& c : cases) {
        ChatEvent event;
        event.parts = c.parts;
        const bool cut = bound_chat_event(event, 5);
        EXPECT_EQ(event.parts, c.kept);
        EXPECT_EQ(cut, c.parts != c.kept);
        EXPECT_EQ(is_cut(event), cut);
    }
}

TEST(MessageBound, TheCutMarkJoinsTheMetaItFinds) {
    struct Case {
        json::Value meta;
        json::Value marked;
    };
    const Case cases[] = {
        {json::Value(), json::Value(json::Object{{"cut", true}})},
        {json::Value(json::Object{{"sample", true}}),
         json::Value(json::Object{{"cut", true}, {"sample", true}})},
        {json::Value("kept"), json::Value("kept")},  // not an object: left alone
    };
    for (const Case& c : cases) {
        ChatEvent event;
        event.text = "too long";
        event.meta = c.meta;
        EXPECT_TRUE(bound_chat_event(event, 3));
        EXPECT_EQ(event.meta, c.marked);
        mark_cut(event, false);
        EXPECT_FALSE(is_cut(event));
    }
}

}  // namespace
}  // namespace tandra::chat
