// A neon sign's timeline: stored runs and bursts, queueing with the one-second spacing, burst
// requests, recent flashes and whether the sign animates.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "json/text_reader.h"
#include "json/write.h"
#include "model/neon/neon_timing.h"

namespace tandra {
namespace {

// Inside a test body `Run` names the fixture's own member function.
using NeonRun = Run;

constexpr uint64_t seed7 = 0x59539a87a5dcbed1;
constexpr int64_t t0 = 1700000000000;

NeonRun run(NeonOp op, int64_t at, uint32_t ms, bool from_lit = false) {
    NeonRun r;
    r.op = op;
    r.at_ms = at;
    r.ms = ms;
    r.from_lit = from_lit;
    return r;
}

Burst burst(int64_t at, uint32_t ms, uint32_t parts = 3,
            std::optional<ColorTriple> color = std::nullopt) {
    return Burst{at, ms, parts, color};
}

// No stutters or light-ups, so only runs and bursts space each other.
NeonSettings calm() {
    NeonSettings s;
    s.stutter = 0;
    s.light_ups = 0;
    return s;
}

constexpr NeonOp ignite = NeonOp::ignite;
constexpr NeonOp power_down = NeonOp::power_down;

PropertyBag stored(std::string_view key, std::string_view json_text) {
    PropertyBag bag;
    bag.values.emplace(std::string(key), Value(PropertyOpaque{*json::parse_json_value(json_text)}));
    return bag;
}

TEST(NeonStoredLists, ReadAnArrayOfRecordsOrNothingAtAll) {
    EXPECT_EQ(read_neon_runs(stored("neon_runs", R"([{"op": "ignite", "at_ms": 5, "ms": 2050}])")),
              (std::vector<NeonRun>{run(ignite, 5, 2050)}));
    EXPECT_EQ(
        read_neon_runs(stored("neon_runs", R"([["power_down", 7, 600, true], )"
                                           R"({"op": "ignite", "at_ms": 9, "ms": 1, "x": 1}])")),
        (std::vector<NeonRun>{run(power_down, 7, 600, true), run(ignite, 9, 1)}));
    EXPECT_TRUE(
        read_neon_runs(stored("neon_runs", R"({"op": "ignite", "at_ms": 5, "ms": 2})")).empty());
    EXPECT_TRUE(
        read_neon_runs(stored("neon_runs", R"([{"op": "relight", "at_ms": 5, "ms": 2}])")).empty());
    PropertyBag text_kind;
    text_kind.values.emplace("neon_runs", Value(PropertyText{"[]"}));
    EXPECT_TRUE(read_neon_runs(text_kind).empty());
    EXPECT_EQ(read_neon_bursts(stored("neon_bursts", R"([{"at_ms": 1, "ms": 900, "parts": 2}])")),
              (std::vector<Burst>{burst(1, 900, 2)}));
    EXPECT_TRUE(read_neon_bursts(stored("neon_bursts", R"([{"at_ms": 1, "ms": 900, "parts": 2},)"
                                                       R"( {"at_ms": 2, "ms": 900}])"))
                    .empty());
    EXPECT_TRUE(read_neon_bursts({}).empty());
}

TEST(NeonStoredLists, WrittenAsOpaqueArraysThatReadBack) {
    const std::vector<NeonRun> runs = {run(power_down, t0, 2400), run(ignite, t0 + 3400, 1600)};
    const std::vector<Burst> bursts = {burst(t0, 900, 2, ColorTriple{1.0f, 0.0f, 0.5f}),
                                       burst(t0 + 5, 600, 1)};
    const Value runs_value = runs_to_value(runs);
    const Value bursts_value = bursts_to_value(bursts);
    ASSERT_NE(value_if<ValueKind::opaque>(runs_value), nullptr);
    EXPECT_EQ(json::to_compact_text(value_if<ValueKind::opaque>(runs_value)->value),
              R"([{"at_ms":1700000000000,"ms":2400,"op":"power_down"},)"
              R"({"at_ms":1700000003400,"ms":1600,"op":"ignite"}])");
    EXPECT_EQ(json::to_compact_text(value_if<ValueKind::opaque>(bursts_value)->value),
              R"([{"at_ms":1700000000000,"color":[1.0,0.0,0.5],"ms":900,"parts":2},)"
              R"({"at_ms":1700000000005,"ms":600,"parts":1}])");
    PropertyBag bag;
    bag.values.emplace("neon_runs", runs_value);
    bag.values.emplace("neon_bursts", bursts_value);
    EXPECT_EQ(read_neon_runs(bag), runs);
    EXPECT_EQ(read_neon_bursts(bag), bursts);
}

TEST(NeonAddRun, IgniteOnAFreshSignStartsNowAfterADarkBeat) {
    EXPECT_EQ(add_neon_run({}, {}, ignite, t0, calm(), seed7),
              (std::vector<NeonRun>{run(ignite, t0, 2050, true)}));
    EXPECT_EQ(add_neon_run({}, {}, power_down, t0, calm(), seed7),
              (std::vector<NeonRun>{run(power_down, t0, 2400)}));
}

TEST(NeonAddRun, WaitsASecondPastAStutterOrLightUpNearby) {
    const NeonSettings s;
    // The stutter of slot 1888888888 plays from ...369 to ...480.
    EXPECT_EQ(flash_end_near(s, seed7, 1699999999400), 1699999999480);
    EXPECT_EQ(flash_end_near(s, seed7, t0), 1699999999480);
    // The light-up of slot 1888888890 starts at ...1070 and lasts 1231.35 ms: to the nearest
    // whole ms, not up.
    EXPECT_EQ(flash_end_near(s, seed7, 1700000001500), 1700000002301);
    EXPECT_EQ(flash_end_near(s, seed7, 1700000010000), std::nullopt);
    EXPECT_EQ(flash_end_near(calm(), seed7, t0), std::nullopt);
    EXPECT_EQ(add_neon_run({}, {}, ignite, 1699999999400, s, seed7),
              (std::vector<NeonRun>{run(ignite, 1700000000480, 2050, true)}));
    // While a run plays the sign does not flash, so only the run itself is waited for.
    const std::vector<NeonRun> playing = {run(power_down, 1699999998000, 2400)};
    EXPECT_EQ(add_neon_run(playing, {}, ignite, 1699999999400, s, seed7),
              (std::vector<NeonRun>{playing[0], run(ignite, 1700000001400, 1600)}));
}

TEST(NeonAddRun, QueuesBehindAPlayingRunAndCancelsAQueuedOne) {
    const std::vector<NeonRun> down = {run(power_down, t0, 2400)};
    const auto queued = add_neon_run(down, {}, ignite, t0 + 200, calm(), seed7);
    ASSERT_TRUE(queued);
    EXPECT_EQ(*queued, (std::vector<NeonRun>{down[0], run(ignite, t0 + 3400, 1600)}));
    // Asking for the other op cancels the queued run; the same op is already asked for.
    EXPECT_EQ(add_neon_run(*queued, {}, power_down, t0 + 300, calm(), seed7), down);
    EXPECT_EQ(add_neon_run(*queued, {}, ignite, t0 + 300, calm(), seed7), std::nullopt);
}

TEST(NeonAddRun, RepeatsThatChangeNothingGiveNothingToDo) {
    const std::vector<NeonRun> down = {run(power_down, t0, 2400)};
    EXPECT_EQ(add_neon_run(down, {}, power_down, t0 + 100, calm(), seed7), std::nullopt);
    EXPECT_EQ(add_neon_run(down, {}, power_down, t0 + 3600000, calm(), seed7), std::nullopt);
    const std::vector<NeonRun> up = {run(ignite, t0, 2050, true)};
    EXPECT_EQ(add_neon_run(up, {}, ignite, t0 + 2049, calm(), seed7), std::nullopt);
    EXPECT_EQ(add_neon_run(up, {}, ignite, t0 + 2050, calm(), seed7),
              (std::vector<NeonRun>{up[0], run(ignite, t0 + 3050, 2050, true)}));
    EXPECT_EQ(add_neon_run(up, {}, ignite, t0 + 9000, calm(), seed7),
              (std::vector<NeonRun>{up[0], run(ignite, t0 + 9000, 2050, true)}));
}

TEST(NeonAddRun, KeepsOnlyThePreviousRunAndSpacesFromBursts) {
    const std::vector<NeonRun> two = {run(ignite, t0, 2050, true), run(power_down, t0 + 5000, 600)};
    const std::vector<Burst> bursts = {burst(t0 + 9000, 3000)};
    EXPECT_EQ(add_neon_run(two, bursts, ignite, t0 + 10000, calm(), seed7),
              (std::vector<NeonRun>{two[1], run(ignite, t0 + 13000, 1600)}));
}

TEST(NeonBurstRequest, ChecksPartsThenLengthThenColour) {
    struct Case {
        int64_t parts;
        std::optional<std::string_view> color;
        int64_t ms;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {0, std::nullopt, 5, "a burst lights 1 to 255 parts"},
        {256, "#ff0000", 1000, "a burst lights 1 to 255 parts"},
        {1, std::nullopt, 599, "a burst lasts 0.6 to 10 s"},
        {255, std::nullopt, 10001, "a burst lasts 0.6 to 10 s"},
        {1, std::nullopt, 600, "none"},
        {1, "  \t", 10000, "none"},
        {3, " ##FF0000 ", 1000, "#ff0000"},
        {3, "  red  ", 1000, "red isn't a color (#rrggbb)"},
    };
    for (const Case& c : cases) {
        auto checked = check_burst_request(c.parts, c.color, c.ms);
        const std::string got = !checked   ? checked.error().message
                                : *checked ? color_to_hex(**checked)
                                           : "none";
        EXPECT_EQ(got, c.expected);
    }
}

TEST(NeonAddBurst, SixWaitTheirTurnASecondApartAndTheEighthIsDropped) {
    std::vector<Burst> bursts;
    std::vector<int64_t> starts;
    for (int i = 0; i < 8; ++i) {
        auto added = add_neon_burst({}, bursts, t0 + 100 * i, 3, std::nullopt, 1000, calm(), seed7);
        if (!added) {
            starts.push_back(-1);
            continue;
        }
        bursts = *added;
        starts.push_back(bursts.back().at_ms - t0);
    }
    EXPECT_EQ(starts, (std::vector<int64_t>{0, 2000, 4000, 6000, 8000, 10000, 12000, -1}));
}

TEST(NeonAddBurst, DroppedWhileTheSignIsOutOrGoingOut) {
    EXPECT_EQ(add_neon_burst({}, {}, t0, 0, std::nullopt, 1000, calm(), seed7), std::nullopt);
    const std::vector<NeonRun> out = {run(power_down, t0 - 100000, 2400)};
    EXPECT_EQ(add_neon_burst(out, {}, t0, 3, std::nullopt, 1000, calm(), seed7), std::nullopt);
    const std::vector<NeonRun> queued = {run(ignite, t0 - 100000, 2050),
                                         run(power_down, t0 + 5000, 2400)};
    EXPECT_EQ(add_neon_burst(queued, {}, t0, 3, std::nullopt, 1000, calm(), seed7), std::nullopt);
}

TEST(NeonAddBurst, KeepsTheMostRecentFinishedBurstInFront) {
    const std::vector<Burst> bursts = {burst(0, 600), burst(2000, 600), burst(1500, 1100),
                                       burst(10000, 600)};
    const auto added = add_neon_burst({}, bursts, 11000, 2, std::nullopt, 700, calm(), seed7);
    ASSERT_TRUE(added);
    // 2000+600 and 1500+1100 end together: the later one in the list is kept.
    EXPECT_EQ(*added,
              (std::vector<Burst>{burst(1500, 1100), burst(10000, 600), burst(11600, 700, 2)}));
}

TEST(NeonAddBurst, ColourAndLengthAreMadeSafe) {
    const std::vector<NeonRun> lit = {run(ignite, t0 - 100000, 2050)};
    auto added =
        add_neon_burst(lit, {}, t0, 300, ColorTriple{2.0f, -1.0f, 0.5f}, 20000, calm(), seed7);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->back(), burst(t0, 10000, 300, ColorTriple{1.0f, 0.0f, 0.5f}));
    added = add_neon_burst(lit, {}, t0, 1,
                           ColorTriple{std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f}, 100,
                           calm(), seed7);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->back(), burst(t0, 600, 1));
    // A burst also waits for a nearby flash and for the last run.
    added = add_neon_burst({}, {}, 1699999999400, 2, std::nullopt, 1000, NeonSettings{}, seed7);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->back().at_ms, 1700000000480);
    const std::vector<NeonRun> ignited = {run(ignite, t0, 2050)};
    added = add_neon_burst(ignited, {}, t0 + 10, 2, std::nullopt, 1000, calm(), seed7);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->back().at_ms, t0 + 3050);
}

TEST(NeonSpacing, RunsAndBurstsAlwaysKeepASecondApart) {
    // A fixed pseudo-random stream of requests, a few hundred ms apart on average.
    uint64_t state = 12345;
    const auto next = [&state](uint64_t range) {
        state = state * 6364136223846793005u + 1442695040888963407u;
        return (state >> 33) % range;
    };
    for (const NeonSettings& settings : {calm(), NeonSettings{}}) {
        std::vector<NeonRun> runs;
        std::vector<Burst> bursts;
        int64_t now = t0;
        int changes = 0;
        for (int i = 0; i < 3000; ++i) {
            now += static_cast<int64_t>(next(900));
            const uint64_t what = next(3);
            if (what < 2) {
                const NeonOp op = what == 0 ? ignite : power_down;
                if (auto added = add_neon_run(runs, bursts, op, now, settings, seed7)) {
                    runs = *added;
                    ++changes;
                }
            } else if (auto added = add_neon_burst(runs, bursts, now, 1 + next(5), std::nullopt,
                                                   600 + next(3000), settings, seed7)) {
                bursts = *added;
                ++changes;
            }
            std::vector<std::pair<int64_t, int64_t>> spans;
            for (const NeonRun& r : runs) {
                spans.emplace_back(r.at_ms, run_end(r));
            }
            for (const Burst& b : bursts) {
                spans.emplace_back(b.at_ms, burst_end(b));
            }
            std::sort(spans.begin(), spans.end());
            for (size_t k = 1; k < spans.size(); ++k) {
                ASSERT_GE(spans[k].first, spans[k - 1].second + 1000) << i;
            }
            ASSERT_LE(runs.size(), 2u);
        }
        EXPECT_GT(changes, 300);
    }
}

TEST(NeonAnimating, StillOnlyWhenNothingCanChange) {
    NeonSettings still = calm();
    still.flicker = 0;
    still.colors = ColorMode::single;
    EXPECT_FALSE(neon_is_animating(still, {}, {}, t0));
    const std::vector<NeonRun> out = {run(power_down, t0 - 5000, 2400)};
    const std::vector<NeonRun> playing = {run(ignite, t0 - 1000, 2050)};
    const std::vector<NeonRun> queued = {run(power_down, t0 - 5000, 2400),
                                         run(ignite, t0 + 500, 1600)};
    const std::vector<Burst> bursts = {burst(t0 - 500, 1000)};
    EXPECT_TRUE(neon_is_animating(still, playing, {}, t0));
    EXPECT_FALSE(neon_is_animating(NeonSettings{}, out, bursts, t0));
    EXPECT_TRUE(neon_is_animating(still, queued, {}, t0));
    EXPECT_TRUE(neon_is_animating(still, {}, bursts, t0));
    EXPECT_FALSE(neon_is_animating(still, {}, bursts, t0 + 500));
    NeonSettings s = still;
    s.flicker = 0.1;
    EXPECT_TRUE(neon_is_animating(s, {}, {}, t0));
    s = still;
    s.stutter = 0.1;
    EXPECT_TRUE(neon_is_animating(s, {}, {}, t0));
    s = still;
    s.colors = ColorMode::cycle;
    EXPECT_TRUE(neon_is_animating(s, {}, {}, t0));
    s.colors = ColorMode::holiday;
    EXPECT_TRUE(neon_is_animating(s, {}, {}, t0));
    s.colors = ColorMode::light_ups;
    EXPECT_FALSE(neon_is_animating(s, {}, {}, t0));
    s.light_ups = 0.2;
    EXPECT_TRUE(neon_is_animating(s, {}, {}, t0));
}

}  // namespace
}  // namespace tandra
