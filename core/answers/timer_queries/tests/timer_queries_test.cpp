#include "answers/timer_queries/timer_queries.h"

#include <gtest/gtest.h>

#include "json/record_io.h"
#include "model/records/sources/source.h"
#include "model/sources/timer.h"

namespace tandra {
namespace {

constexpr int64_t now = 1'800'000'000'000;
constexpr int64_t hour = 3'600'000;

std::string timer_source(bool count_up, std::optional<TimerState> state,
                         int64_t duration_ms = hour) {
    Source source;
    source.type_id = std::string(timer_type_id);
    source.name = *parse_name("Timer");
    source.props.values.emplace("timer_mode",
                                Value(PropertyEnum{count_up ? "count_up" : "countdown"}));
    source.props.values.emplace("timer_duration_ms", Value(duration_ms));
    EXPECT_TRUE(store_timer_state(source.props, state));
    auto text = json::to_compact(source);
    EXPECT_TRUE(text);
    return text ? *text : std::string();
}

TEST(TimerStateAnswer, Table) {
    struct Case {
        std::string what;
        std::string source;
        std::string answer;
    };
    const Case cases[] = {
        {"countdown past its end", timer_source(false, TimerState{true, now - 5, 0}),
         R"({"duration_ms":3600000,"finished":true,"mode":"countdown","running":false,)"
         R"("text":"0:00","value_ms":0})"},
        {"countdown not started", timer_source(false, std::nullopt),
         R"({"duration_ms":3600000,"finished":false,"mode":"countdown","running":false,)"
         R"("text":"1:00:00","value_ms":3600000})"},
        {"count-up not started", timer_source(true, std::nullopt),
         R"({"duration_ms":3600000,"finished":false,"mode":"count_up","running":false,)"
         R"("text":"0:00","value_ms":0})"},
        {"count-up running a long time", timer_source(true, TimerState{true, now - 2 * hour, 0}),
         R"({"duration_ms":3600000,"finished":false,"mode":"count_up","running":true,)"
         R"("text":"2:00:00","value_ms":7200000})"},
        {"countdown stopped at 0", timer_source(false, TimerState{false, 0, 0}),
         R"({"duration_ms":3600000,"finished":true,"mode":"countdown","running":false,)"
         R"("text":"0:00","value_ms":0})"},
        {"countdown running", timer_source(false, TimerState{true, now + 90'500, 0}),
         R"({"duration_ms":3600000,"finished":false,"mode":"countdown","running":true,)"
         R"("text":"1:31","value_ms":90500})"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timer_state_answer(c.source, now), c.answer) << c.what;
    }
}

TEST(TimerStateAnswer, NotASource) {
    for (std::string_view text : {"", "{}", "[1]", "\xff\xfe", "{\"id\":3}"}) {
        EXPECT_EQ(timer_state_answer(text, now), R"({"error":"not a source"})") << text;
    }
}

TEST(TimerDurationAnswer, Table) {
    struct Case {
        const char* text;
        int64_t ms;
    };
    const Case cases[] = {
        {nullptr, -1},
        {"\xff", -1},
        {"1:30", 90'000},
        {"90m", 5'400'000},
        {"10000h", 36'000'000'000},
        {"10001h", -1},
        {"soon", -1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(timer_duration_answer(c.text), c.ms) << (c.text ? c.text : "(null)");
    }
}

}  // namespace
}  // namespace tandra
