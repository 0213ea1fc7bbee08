// A timer source's settings, the operations on it, and what it shows at a given moment.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "json/record.h"
#include "json/text_reader.h"
#include "json/value.h"
#include "model/sources/timer.h"

namespace tandra {
namespace {

constexpr int64_t lo = std::numeric_limits<int64_t>::min();
constexpr int64_t hi = std::numeric_limits<int64_t>::max();
constexpr int64_t hour = 3'600'000;
constexpr int64_t t0 = 1'718'000'000'000;  // a moment in 2024

PropertyBag bag(std::vector<std::pair<std::string, Value>> values) {
    PropertyBag b;
    for (auto& [k, v] : values) {
        b.values.insert_or_assign(k, std::move(v));
    }
    return b;
}

Value opaque(std::string_view json_text) {
    auto parsed = json::parse_json_value(json_text);
    EXPECT_TRUE(parsed) << json_text;
    return Value(PropertyOpaque{parsed ? *parsed : json::Value()});
}

TimerView countdown(std::optional<TimerState> state, int64_t duration = hour) {
    TimerView v;
    v.state = state;
    v.duration_ms = duration;
    return v;
}

TimerView stopwatch(std::optional<TimerState> state) {
    TimerView v;
    v.state = state;
    v.count_up = true;
    return v;
}

TimerState running(int64_t anchor) {
    return {true, anchor, 0};
}
TimerState paused(int64_t value) {
    return {false, 0, value};
}

TEST(TimerSettings, MissingOrMistypedPropertiesTakeTheirDefaults) {
    const TimerView defaults = timer_settings(PropertyBag{});
    EXPECT_EQ(defaults, TimerView{});
    EXPECT_EQ(defaults.duration_ms, hour);
    EXPECT_FALSE(defaults.count_up);
    EXPECT_TRUE(defaults.keep_running);
    EXPECT_EQ(defaults.format, TimerFormat::auto_);

    const TimerView mistyped = timer_settings(bag({
        {"timer_mode", Value(int64_t{1})},
        {"timer_duration_ms", Value(PropertyText{"90"})},
        {"timer_format", Value(true)},
        {"timer_zero_text", Value(int64_t{0})},
        {"timer_keep_running", Value(PropertyText{"false"})},
        {"timer_state", Value(PropertyText{R"({"running":true})"})},
    }));
    EXPECT_EQ(mistyped, TimerView{});
}

TEST(TimerSettings, ReadsEachSettingInEitherTextKind) {
    const TimerView v = timer_settings(bag({
        {"timer_mode", Value(PropertyEnum{"count_up"})},
        {"timer_format", Value(PropertyText{"hh_mm_ss"})},
        {"timer_zero_text", Value(PropertyText{"Time!"})},
        {"timer_keep_running", Value(false)},
    }));
    EXPECT_TRUE(v.count_up);
    EXPECT_EQ(v.format, TimerFormat::hh_mm_ss);
    EXPECT_EQ(v.zero_text, "Time!");
    EXPECT_FALSE(v.keep_running);

    EXPECT_FALSE(timer_settings(bag({{"timer_mode", Value(PropertyText{"Count_Up"})}})).count_up);

    const std::pair<const char*, TimerFormat> formats[] = {
        {"auto", TimerFormat::auto_},        {"h_mm_ss", TimerFormat::h_mm_ss},
        {"hh_mm_ss", TimerFormat::hh_mm_ss}, {"mm_ss", TimerFormat::mm_ss},
        {"seconds", TimerFormat::seconds},   {"minutes", TimerFormat::auto_},
    };
    for (const auto& [word, format] : formats) {
        EXPECT_EQ(timer_settings(bag({{"timer_format", Value(PropertyEnum{word})}})).format, format)
            << word;
    }
}

TEST(TimerSettings, DurationIsRoundedHalfAwayFromZeroAndClamped) {
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<Value, int64_t> cases[] = {
        {Value(int64_t{90'000}), 90'000},
        {Value(int64_t{-5}), 0},
        {Value(hi), 36'000'000'000},
        {Value(lo), 0},
        {Value(1500.5), 1501},
        {Value(-0.5), 0},
        {Value(0.4), 0},
        {Value(36'000'000'000.4), 36'000'000'000},
        {Value(1e300), 36'000'000'000},
        {Value(inf), hour},
        {Value(-inf), hour},
        {Value(std::nan("")), hour},
    };
    for (const auto& [value, ms] : cases) {
        SCOPED_TRACE(json::to_compact(value).value_or("?"));
        EXPECT_EQ(timer_settings(bag({{"timer_duration_ms", value}})).duration_ms, ms);
    }
}

TEST(TimerSettings, AnUnreadableStoredStateCountsAsNotStarted) {
    const std::pair<const char*, std::optional<TimerState>> cases[] = {
        {R"({"running":true,"anchor_ms":5})", running(5)},
        {R"([false,0,1500])", paused(1500)},
        {R"({"anchor_ms":5})", std::nullopt},
        {R"({"running":true,"value_ms":1.5})", std::nullopt},
        {R"("running")", std::nullopt},
        {"null", std::nullopt},
    };
    for (const auto& [text, state] : cases) {
        EXPECT_EQ(timer_settings(bag({{"timer_state", opaque(text)}})).state, state) << text;
    }
}

TEST(TimerValue, FollowsTheConditionAndStaysInRange) {
    struct Row {
        TimerView view;
        int64_t now;
        int64_t value;
        bool running;
        bool at_zero;
    };
    const Row rows[] = {
        {countdown(std::nullopt), t0, hour, false, false},
        {countdown(std::nullopt, 0), t0, 0, false, true},
        {countdown(std::nullopt, -5), t0, 0, false, true},
        {countdown(std::nullopt, hi), t0, 36'000'000'000, false, false},
        {countdown(running(t0 + 1500)), t0, 1500, true, false},
        {countdown(running(t0)), t0, 0, false, true},
        {countdown(running(t0 - 1)), t0, 0, false, true},
        {countdown(paused(1)), t0, 1, false, false},
        {countdown(paused(0)), t0, 0, false, true},
        {countdown(paused(-3)), t0, 0, false, true},
        {countdown(paused(hi)), t0, 36'000'000'000, false, false},
        {stopwatch(std::nullopt), t0, 0, false, false},
        {stopwatch(running(t0 - 1500)), t0, 1500, true, false},
        {stopwatch(running(t0 + 10)), t0, 0, true, false},
        {stopwatch(paused(0)), t0, 0, false, false},
        // Moments from a file at the ends of the range saturate instead of wrapping.
        {countdown(running(hi)), lo, 36'000'000'000, true, false},
        {countdown(running(lo)), hi, 0, false, true},
        {stopwatch(running(lo)), hi, 36'000'000'000, true, false},
        {stopwatch(running(hi)), lo, 0, true, false},
    };
    for (size_t i = 0; i < std::size(rows); ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[i];
        EXPECT_EQ(timer_value_ms(r.view, r.now), r.value);
        EXPECT_EQ(timer_running(r.view, r.now), r.running);
        EXPECT_EQ(timer_at_zero(r.view, r.now), r.at_zero);
    }
}

TEST(TimerFormat, EachFormatLaysOutTheSeconds) {
    struct Row {
        int64_t seconds;
        TimerFormat format;
        const char* text;
    };
    const Row rows[] = {
        {123, TimerFormat::auto_, "2:03"},
        {0, TimerFormat::auto_, "0:00"},
        {3599, TimerFormat::auto_, "59:59"},
        {3600, TimerFormat::auto_, "1:00:00"},
        {3723, TimerFormat::h_mm_ss, "1:02:03"},
        {123, TimerFormat::h_mm_ss, "0:02:03"},
        {36 * 3600, TimerFormat::h_mm_ss, "36:00:00"},
        {123, TimerFormat::hh_mm_ss, "00:02:03"},
        {36'000'000, TimerFormat::hh_mm_ss, "10000:00:00"},
        {3723, TimerFormat::mm_ss, "62:03"},
        {3723, TimerFormat::seconds, "3723"},
        {-5, TimerFormat::auto_, "0:00"},
        {lo, TimerFormat::seconds, "0"},
        {hi, TimerFormat::seconds, "9223372036854775807"},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(format_timer_seconds(r.seconds, r.format), r.text) << r.seconds;
    }
}

TEST(TimerText, CountdownRoundsUpAndStopwatchRoundsDown) {
    EXPECT_EQ(timer_text_at(countdown(paused(1500)), t0), "0:02");
    EXPECT_EQ(timer_text_at(stopwatch(paused(1500)), t0), "0:01");
    EXPECT_EQ(timer_text_at(countdown(running(t0 + 1)), t0), "0:01");

    const TimerView hour_left = countdown(running(t0 + hour));
    EXPECT_EQ(timer_text_at(hour_left, t0), "1:00:00");
    EXPECT_EQ(timer_text_at(hour_left, t0 + 1000), "59:59");
    EXPECT_EQ(timer_text_at(countdown(std::nullopt), t0), "1:00:00");
}

TEST(TimerText, ZeroTextShowsOnceACountdownReachesZero) {
    auto with_zero_text = [](TimerView v, std::string text) {
        v.zero_text = std::move(text);
        return v;
    };
    EXPECT_EQ(timer_text_at(with_zero_text(countdown(running(t0)), "Go!"), t0), "Go!");
    EXPECT_EQ(timer_text_at(with_zero_text(countdown(running(t0 + 1)), "Go!"), t0), "0:01");
    EXPECT_EQ(timer_text_at(with_zero_text(countdown(paused(0)), "Go!"), t0), "Go!");
    EXPECT_EQ(timer_text_at(with_zero_text(countdown(paused(-9)), "Go!"), t0), "Go!");
    EXPECT_EQ(timer_text_at(with_zero_text(countdown(std::nullopt, 0), "Go!"), t0), "Go!");
    EXPECT_EQ(timer_text_at(with_zero_text(countdown(running(lo)), "Go!"), hi), "Go!");
    EXPECT_EQ(timer_text_at(countdown(running(t0)), t0), "0:00");
    // A stopwatch at zero shows its time.
    EXPECT_EQ(timer_text_at(with_zero_text(stopwatch(std::nullopt), "Go!"), t0), "0:00");
}

TEST(TimerText, ReadsTheSourcesPropertiesItself) {
    const PropertyBag props = bag({
        {"timer_format", Value(PropertyEnum{"seconds"})},
        {"timer_duration_ms", Value(int64_t{90'000})},
        {"timer_state", opaque(R"({"running":true,"anchor_ms":1718000030000})")},
    });
    EXPECT_EQ(timer_text_at(props, t0), "30");
}

struct OpRow {
    const char* what;
    TimerView view;
    TimerOp op;
    std::optional<TimerState> after;
};

void expect_ops(std::span<const OpRow> rows) {
    for (const OpRow& r : rows) {
        EXPECT_EQ(apply_timer_op(r.view, r.op, timer_op_ms(r.op), t0), r.after) << r.what;
    }
}

TEST(TimerOps, StartPauseToggleAndReset) {
    const OpRow rows[] = {
        {"start a new countdown", countdown(std::nullopt), TimerStart{}, running(t0 + hour)},
        {"start a new stopwatch", stopwatch(std::nullopt), TimerStart{}, running(t0)},
        {"start a running timer", countdown(running(t0 + 5)), TimerStart{}, running(t0 + 5)},
        {"start a running stopwatch", stopwatch(running(t0 - 5)), TimerStart{}, running(t0 - 5)},
        {"start a paused countdown", countdown(paused(1500)), TimerStart{}, running(t0 + 1500)},
        {"start a paused stopwatch", stopwatch(paused(1500)), TimerStart{}, running(t0 - 1500)},
        {"start a countdown at zero", countdown(paused(0)), TimerStart{}, running(t0 + hour)},
        {"start a countdown that ran out", countdown(running(t0 - 5)), TimerStart{},
         running(t0 + hour)},
        {"pause a timer never started", countdown(std::nullopt), TimerPause{}, std::nullopt},
        {"pause a running countdown", countdown(running(t0 + 1500)), TimerPause{}, paused(1500)},
        {"pause a countdown that ran out", countdown(running(t0 - 5)), TimerPause{}, paused(0)},
        {"pause a running stopwatch", stopwatch(running(t0 - 1500)), TimerPause{}, paused(1500)},
        {"pause a paused timer", countdown(paused(7)), TimerPause{}, paused(7)},
        {"toggle a running countdown", countdown(running(t0 + 1500)), TimerToggle{}, paused(1500)},
        {"toggle a paused stopwatch", stopwatch(paused(1500)), TimerToggle{}, running(t0 - 1500)},
        {"toggle a countdown that ran out", countdown(running(t0)), TimerToggle{},
         running(t0 + hour)},
        {"toggle a timer never started", countdown(std::nullopt), TimerToggle{},
         running(t0 + hour)},
        {"reset a running timer", countdown(running(t0 + 5)), TimerReset{}, std::nullopt},
        {"reset a paused stopwatch", stopwatch(paused(5)), TimerReset{}, std::nullopt},
    };
    expect_ops(rows);
}

TEST(TimerOps, AddRemoveAndSetKeepTheTimerRunningOrPaused) {
    const OpRow rows[] = {
        {"add to a running countdown", countdown(running(t0 + 1000)), TimerAdd{500},
         running(t0 + 1500)},
        {"add to a countdown that ran out", countdown(running(t0 - 5)), TimerAdd{30'000},
         running(t0 + 30'000)},
        {"add to a paused countdown", countdown(paused(1000)), TimerAdd{500}, paused(1500)},
        {"add to a countdown never started", countdown(std::nullopt), TimerAdd{500},
         paused(hour + 500)},
        {"add to a running stopwatch", stopwatch(running(t0 - 1000)), TimerAdd{500},
         running(t0 - 1500)},
        {"add stops at 10,000 hours", countdown(paused(1000)), TimerAdd{hi},
         paused(36'000'000'000)},
        {"a negative amount adds nothing", countdown(paused(1000)), TimerAdd{-500}, paused(1000)},
        {"remove from a countdown never started", countdown(std::nullopt), TimerRemove{60'000},
         paused(hour - 60'000)},
        {"remove never goes below zero", countdown(std::nullopt), TimerRemove{hi}, paused(0)},
        {"remove from a running countdown", countdown(running(t0 + 1500)), TimerRemove{500},
         running(t0 + 1000)},
        {"remove from a running stopwatch", stopwatch(running(t0 - 1500)), TimerRemove{2000},
         running(t0)},
        {"remove from a countdown that ran out", countdown(running(t0 - 5)), TimerRemove{1},
         paused(0)},
        {"remove from a paused stopwatch", stopwatch(paused(1500)), TimerRemove{500}, paused(1000)},
        {"set while running", countdown(running(t0 + 5)), TimerSet{90'000}, running(t0 + 90'000)},
        {"set a countdown that ran out", countdown(running(t0 - 5)), TimerSet{90'000},
         running(t0 + 90'000)},
        {"set while paused", countdown(paused(5)), TimerSet{90'000}, paused(90'000)},
        {"set a timer never started", countdown(std::nullopt), TimerSet{90'000}, paused(90'000)},
        {"set a running stopwatch", stopwatch(running(t0 - 5)), TimerSet{90'000},
         running(t0 - 90'000)},
        {"set stops at 10,000 hours", stopwatch(paused(5)), TimerSet{hi}, paused(36'000'000'000)},
        {"a negative set is zero", countdown(paused(5)), TimerSet{-1}, paused(0)},
    };
    expect_ops(rows);
}

TEST(TimerOps, TheAmountGivenOverridesTheOperationsOwn) {
    // An automation counting the amount once per unit of its event passes the scaled amount.
    EXPECT_EQ(apply_timer_op(countdown(paused(0)), TimerAdd{30'000}, 90'000, t0), paused(90'000));
    EXPECT_EQ(apply_timer_op(countdown(paused(0)), TimerStart{}, 90'000, t0), running(t0 + hour));
}

TEST(TimerOps, MomentsAtTheEndsOfTheRangeSaturate) {
    EXPECT_EQ(apply_timer_op(countdown(std::nullopt), TimerStart{}, 0, hi), running(hi));
    EXPECT_EQ(apply_timer_op(stopwatch(paused(1500)), TimerStart{}, 0, lo), running(lo));
    EXPECT_EQ(apply_timer_op(countdown(running(lo)), TimerAdd{}, hi, hi), running(hi));
    EXPECT_EQ(apply_timer_op(stopwatch(running(lo)), TimerPause{}, 0, hi), paused(36'000'000'000));
    EXPECT_EQ(apply_timer_op(countdown(running(hi)), TimerRemove{}, lo, lo),
              running(lo + 36'000'000'000));
}

TEST(TimerState, IsStoredAsAnOpaqueObjectAndRemovedWhenNotStarted) {
    auto stored = timer_state_value(TimerState{true, t0, 0});
    ASSERT_TRUE(stored);
    ASSERT_EQ(kind_of(*stored), ValueKind::opaque);
    EXPECT_EQ(json::to_compact(*stored).value_or("?"),
              R"({"t":"opaque","v":{"anchor_ms":1718000000000,"running":true,"value_ms":0}})");

    PropertyBag props = bag({{"timer_mode", Value(PropertyEnum{"count_up"})}});
    ASSERT_TRUE(store_timer_state(props, paused(1500)));
    EXPECT_EQ(timer_settings(props).state, paused(1500));
    ASSERT_TRUE(store_timer_state(props, std::nullopt));
    EXPECT_EQ(props, bag({{"timer_mode", Value(PropertyEnum{"count_up"})}}));
}

TEST(TimerReload, OnlyTimersThatDoNotKeepRunningComeBackNotStarted) {
    const Value state = opaque(R"({"running":true,"anchor_ms":1718000005000})");
    PropertyBag forgets = bag({{"timer_keep_running", Value(false)}, {"timer_state", state}});
    PropertyBag keeps = bag({{"timer_state", state}});
    PropertyBag other_type = forgets;

    EXPECT_TRUE(forget_timer_state("tandra.timer", forgets));
    EXPECT_FALSE(forget_timer_state("tandra.timer", keeps));
    EXPECT_FALSE(forget_timer_state("tandra.Timer", other_type));
    EXPECT_FALSE(forget_timer_state("tandra.timer", forgets));

    const TimerView after = timer_settings(forgets);
    EXPECT_EQ(after.state, std::nullopt);
    EXPECT_EQ(timer_value_ms(after, t0), hour);
    EXPECT_EQ(timer_settings(keeps).state, running(t0 + 5000));
    EXPECT_TRUE(find_property(other_type, "timer_state") != nullptr);
}

}  // namespace
}  // namespace tandra
