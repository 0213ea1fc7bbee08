#include "chat/text/chat_time.h"

#include <gtest/gtest.h>

#include <limits>

#include "json/text_reader.h"

namespace tandra::chat {
namespace {

TEST(ParseDateTime, ReadsTheIsoFamily) {
    struct Case {
        std::string_view text;
        std::optional<int64_t> want;
    };
    const std::optional<int64_t> none;
    const Case cases[] = {
        {"2024-05-01T12:30:00Z", 1714566600000},
        {"2024-05-01t12:30:00z", std::nullopt},  // a lower-case t is no separator
        {"2024-05-01T12:30:00z", 1714566600000},
        {"2024-05-01 12:30:00Z", 1714566600000},
        {" \t2024-05-01T12:30:00Z\n", 1714566600000},
        {"2024-05-01T12:30:00.5+02:00", 1714559400500},
        {"2024-05-01T12:30:00.5+0200", 1714559400500},
        {"2024-05-01T12:30:00.5+02", 1714559400500},
        {"2024-05-01T12:30:00-01:30", 1714566600000 + 90 * 60000},
        {"2024-05-01T12:30:00+2", none},
        {"2024-05-01T12:30:00+02:0", none},
        {"2024-05-01T12:30", 1714566600000},
        {"2024-05-01", none},
        {"20240501T123000Z", none},
        {"2024-02-31T00:00:00Z", 1709337600000},
        {"2024-00-10T00:00:00Z", none},
        {"2024-13-10T00:00:00Z", none},
        {"2024-01-00T00:00:00Z", none},
        {"2024-01-32T00:00:00Z", none},
        {"2024-05-01T12:30:00.123456Z", 1714566600123},
        {"2024-05-01T12:30:00.05Z", 1714566600050},
        {"2024-05-01T12:30:00.1a", none},
        {"2024-05-01T12:30:00.Z", 1714566600000},
        {"1969-12-31T23:59:59Z", -1000},
        {"2024-05-01T25:61:00Z", 1714566600000 + (13 * 60 + 31) * 60000},
        {"2024-x5-01T12:30:00Z", none},
        {"2024-05-01T12:+:00Z", none},
        {"-99999999999999999-05-01T12:30:00Z", std::nullopt},  // overflowing year field
    };
    for (const Case& c : cases) {
        EXPECT_EQ(parse_date_time_ms(c.text), c.want) << c.text;
    }
    // An absurd year gives some number without undefined behaviour.
    (void)parse_date_time_ms("9223372036854775807-01-01T00:00:00Z");
    (void)parse_date_time_ms("-9223372036854775808-01-01T00:00:00Z");
}

TEST(TimeValue, SecondsMillisecondsAndTexts) {
    struct Case {
        std::string_view json;
        std::optional<int64_t> want;
    };
    const Case cases[] = {
        {"1714566600", 1714566600000},
        {"1714566600000", 1714566600000},
        {"1714566600.25", 1714566600250},
        {R"("1714566600")", 1714566600000},
        {R"(" 1714566600000 ")", 1714566600000},
        {R"("1714566600.25")", 1714566600250},
        {R"("+1714566600")", 1714566600000},
        {R"(" 2024-05-01T12:30:00Z ")", 1714566600000},
        {R"("1969-12-31T23:59:59Z")", -1000},
        {"0", std::nullopt},
        {"-5", std::nullopt},
        {"true", std::nullopt},
        {"null", std::nullopt},
        {"[1]", std::nullopt},
        {R"("")", std::nullopt},
        {R"("  ")", std::nullopt},
        {R"("inf")", std::nullopt},
        {R"("nan")", std::nullopt},
        {R"("soon")", std::nullopt},
        {"1e300", std::numeric_limits<int64_t>::max()},
    };
    for (const Case& c : cases) {
        const auto value = json::parse_json_value(c.json);
        ASSERT_TRUE(value.has_value()) << c.json;
        EXPECT_EQ(time_value_to_unix_ms(*value), c.want) << c.json;
    }
}

TEST(NowUnixMs, ReadsTheWallClock) {
    const int64_t before = now_unix_ms();
    EXPECT_GT(before, 1700000000000);
    EXPECT_GE(now_unix_ms(), before);

    const ChatEvent event = new_chat_event(ChatPlatform::orbisk, "luna", ChatEventKind::system);
    EXPECT_EQ(event.platform, ChatPlatform::orbisk);
    EXPECT_EQ(event.channel, "luna");
    EXPECT_EQ(event.kind, ChatEventKind::system);
    EXPECT_EQ(event.eid, 0u);
    EXPECT_GE(event.ts, before);
    EXPECT_TRUE(event.parts.empty() && event.text.empty() && !event.author && !event.native_id);
    EXPECT_TRUE(std::holds_alternative<chat_states::Live>(event.state));
    EXPECT_TRUE(event.meta.is_null());
}

}  // namespace
}  // namespace tandra::chat
