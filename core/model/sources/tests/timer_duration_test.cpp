// The durations users type: clock forms and numbers with units.

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "model/sources/timer_duration.h"

namespace tandra {
namespace {

struct Row {
    std::string_view text;
    std::optional<int64_t> ms;
};

void expect_rows(std::span<const Row> rows) {
    for (const Row& r : rows) {
        EXPECT_EQ(parse_timer_duration(r.text), r.ms) << '"' << r.text << '"';
    }
}

TEST(TimerDuration, ClockFormFoldsMinutesAndHours) {
    const Row rows[] = {
        {"1:30", 90'000},
        {"1:00:00", 3'600'000},
        {"90:00", 5'400'000},
        {"1:75", 135'000},
        {" \t1:30\u3000", 90'000},
        {"0:00", 0},
        {"10000:00:00", 36'000'000'000},
        {"10000:00:01", std::nullopt},
        {"600000:00", 36'000'000'000},
        {"600000:01", std::nullopt},
        {"1:2:3:4", std::nullopt},
        {"1::3", std::nullopt},
        {":30", std::nullopt},
        {"1:", std::nullopt},
        {"-1:00", std::nullopt},
        {"1: 30", std::nullopt},
        {"1:3h", std::nullopt},
        {"1.5:00", std::nullopt},
        {"1:\u0663", std::nullopt},  // a digit of another script
        {"99999999999999999999:00", std::nullopt},
        {"153722867280912930:00", std::nullopt},  // total * 60 overflows
    };
    expect_rows(rows);
}

TEST(TimerDuration, UnitFormAddsNumbersTimesTheirUnits) {
    const Row rows[] = {
        {"90m", 5'400'000},
        {"1h 30m", 5'400'000},
        {"1.5 hours", 5'400'000},
        {"45", 45'000},
        {"45 s", 45'000},
        {"2 min 5 sec", 125'000},
        {"1H", 3'600'000},
        {"2Hr", 7'200'000},
        {"1 HOURS", 3'600'000},
        {"1\u00a0h\u20033\u2028m", 3'780'000},  // any white space inside is removed
        {"10000h", 36'000'000'000},
        {"10001h", std::nullopt},
        {"0.0005", 1},  // 0.5 ms rounds away from zero
        {"0.0004", 0},
        {"1.", 1000},
        {".5m", 30'000},
        {"1m1m1m", 180'000},
        {"2 weeks", std::nullopt},
        {"h", std::nullopt},
        {"5 h h", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.2.3s", std::nullopt},
        {".", std::nullopt},
        {"-5", std::nullopt},
        {"1e3", std::nullopt},
        {"5ｈ", std::nullopt},  // only ASCII letters are lowered and known
        {"", std::nullopt},
        {" \t ", std::nullopt},
        {std::string_view("5\0s", 3), std::nullopt},
    };
    expect_rows(rows);
}

TEST(TimerDuration, NumbersBeyondADoublesRangeAreTooLargeOrNothing) {
    EXPECT_EQ(parse_timer_duration(std::string(400, '9') + "h"), std::nullopt);
    EXPECT_EQ(parse_timer_duration("0." + std::string(400, '0') + "1h"), 0);
    EXPECT_EQ(parse_timer_duration("0" + std::string(400, '0') + "5m"), 300'000);
}

}  // namespace
}  // namespace tandra
