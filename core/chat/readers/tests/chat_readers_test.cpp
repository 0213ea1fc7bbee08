#include "chat/readers/chat_readers.h"

#include <gtest/gtest.h>

#include "chat/readers/kick_message_text.h"
#include "chat/readers/recent_event_ids.h"
#include "json/text_reader.h"

namespace tandra::chat {
namespace {

json::Value parsed(std::string_view text) {
    return json::parse_json_value(text).value();
}

constexpr int64_t march_1_10h = 1709287200000;  // 2024-03-01T10:00:00Z

TEST(ChatTime, ReadsZonesFractionsAndRefusesTheRest) {
    const struct {
        const char* text;
        std::optional<int64_t> ms;
    } cases[] = {
        {"2024-03-01T10:00:00Z", march_1_10h},
        {"2024-03-01T10:00:00z", march_1_10h},
        {" 2024-03-01T10:00:00Z ", march_1_10h},
        {"2024-03-01T10:00:00", march_1_10h},
        {"2024-03-01T10:00:00+05:30", march_1_10h - 330 * 60000},
        {"2024-03-01T10:00:00+0530", march_1_10h - 330 * 60000},
        {"2024-03-01T10:00:00-01:00", march_1_10h + 3600000},
        {"2024-03-01T10:00:00+05", std::nullopt},
        {"2024-03-01T10:00:00.5Z", march_1_10h + 500},
        {"2024-03-01T10:00:00.123456Z", march_1_10h + 123},
        {"2024-03-01T10:00:00.5aZ", std::nullopt},
        {"2024-03-01T10:00Z", march_1_10h},
        {"2024-03-01T10Z", std::nullopt},
        {"1970-01-01T00:00:00Z", 0},
        {"1969-12-31T23:59:59Z", -1000},
        {"2024-03-01 10:00:00Z", std::nullopt},
        {"2024-13-01T10:00:00Z", std::nullopt},
        {"2024-03-32T10:00:00Z", std::nullopt},
        {"2024-02-31T10:00:00Z", march_1_10h + 86400000},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parse_chat_time(c.text), c.ms) << c.text;
    }
}

TEST(KickMessageText, SplitsEmoteTokensAndKeepsBadOnesAsText) {
    using chat_parts::Text;
    const auto emote = [](const char* name, const char* id) {
        return ChatPart(kick_emote_part(name, id));
    };
    const struct {
        const char* text;
        std::vector<ChatPart> parts;
        const char* plain;
    } cases[] = {
        {"hi [emote:37226:KEKW] there",
         {Text{"hi "}, emote("KEKW", "37226"), Text{" there"}},
         "hi KEKW there"},
        {"[emote:1:a][emote:2:b]", {emote("a", "1"), emote("b", "2")}, "ab"},
        {"[emote:1:a:b]", {emote("a:b", "1")}, "a:b"},
        {"x [emote:1x:a] y", {Text{"x [emote:1x:a] y"}}, "x [emote:1x:a] y"},
        {"[emote::a]", {Text{"[emote::a]"}}, "[emote::a]"},
        {"[emote:1:]", {Text{"[emote:1:]"}}, "[emote:1:]"},
        {"[emote:12]", {Text{"[emote:12]"}}, "[emote:12]"},
        {"[emote:1:a", {Text{"[emote:1:a"}}, "[emote:1:a"},
        {"[[emote:5:z]", {Text{"["}, emote("z", "5")}, "[z"},
        {"", {}, ""},
    };
    for (const auto& c : cases) {
        const KickMessageText read = read_kick_message_text(c.text);
        EXPECT_EQ(read.parts, c.parts) << c.text;
        EXPECT_EQ(read.plain, c.plain) << c.text;
    }
    EXPECT_EQ(kick_emote_part("KEKW", "37226").url, "https://files.kick.com/emotes/37226/fullsize");
}

TEST(JsonReaders, IdsTextsAndErrorDetails) {
    const json::Value number = parsed("42");
    const json::Value text = parsed(R"("42")");
    EXPECT_EQ(json_id_text(&number), "42");
    EXPECT_EQ(json_id_text(&text), "42");
    for (const char* other : {"true", "null", "{}"}) {
        const json::Value value = parsed(other);
        EXPECT_EQ(json_id_text(&value), "") << other;
    }
    EXPECT_EQ(json_id_text(nullptr), "");

    EXPECT_EQ(json_string_member(parsed(R"({"a":"x","b":"","c":1})"), "a"), "x");
    EXPECT_EQ(json_string_member(parsed(R"({"a":"x","b":"","c":1})"), "b"), std::nullopt);
    EXPECT_EQ(json_string_member(parsed(R"({"a":"x","b":"","c":1})"), "c"), std::nullopt);

    EXPECT_EQ(kick_error_detail(parsed(R"({"error":"","message":"m"})")), "m");
    EXPECT_EQ(kick_error_detail(parsed(R"({"message":"m","error_description":"d"})")), "d");
    EXPECT_EQ(kick_error_detail(parsed(R"(["error"])")), std::nullopt);
    EXPECT_EQ(kick_error_detail(parsed(R"("error")")), std::nullopt);
}

TEST(RecentEventIds, ForgetsTheOldestPastTheLimitAndLooksWithoutAdding) {
    RecentEventIds window;
    EXPECT_FALSE(has_event_id(window, "a"));
    EXPECT_FALSE(has_event_id(window, "a"));  // looking does not add
    EXPECT_TRUE(remember_event_id(window, "a"));
    EXPECT_FALSE(remember_event_id(window, "a"));
    EXPECT_TRUE(has_event_id(window, "a"));
    for (int i = 0; i < 4000; ++i) {
        EXPECT_TRUE(remember_event_id(window, "id-" + std::to_string(i)));
    }
    EXPECT_FALSE(has_event_id(window, "a"));
    EXPECT_TRUE(has_event_id(window, "id-0"));
    EXPECT_TRUE(remember_event_id(window, "a"));
    EXPECT_FALSE(has_event_id(window, "id-0"));
}

}  // namespace
}  // namespace tandra::chat
