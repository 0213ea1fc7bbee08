// Finding the neon events that play around a moment, slot by slot.

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <optional>

#include "model/neon/neon_event_windows.h"

namespace tandra {
namespace {

TEST(NeonEventWindows, AnEventCountsFromItsStartToASecondAfterItsEnd) {
    const NeonEvent event{10'000, {5, 2.5, 5}};  // 12.5 ms: 13
    EXPECT_EQ(neon_event_length(event), 13);
    EXPECT_EQ(neon_event_end(event), 10'013);
    const std::pair<int64_t, bool> cases[] = {
        {9'999, false}, {10'000, true}, {11'012, true}, {11'013, false}};
    for (const auto& [now, counts] : cases) {
        EXPECT_EQ(event_counts(event, now), counts) << now;
    }
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(neon_event_length({0, {nan, 1, 1}}), 0);
    EXPECT_EQ(neon_event_length({0, {1e300, 0, 0}}), std::numeric_limits<int64_t>::max());
    EXPECT_EQ(neon_event_end({std::numeric_limits<int64_t>::max() - 1, {5, 0, 0}}),
              std::numeric_limits<int64_t>::max());
}

TEST(NeonEventWindows, TheFirstCountingEventResumesAndTheLatestEndWins) {
    // Slot 2 holds an old event, slots 3 and 5 counting ones; slot 5 ends later.
    const std::map<int64_t, NeonEvent> events = {
        {2, {0, {100, 0, 0}}}, {3, {9'000, {1'500, 0, 0}}}, {5, {9'500, {2'000, 0, 0}}}};
    int calls = 0;
    const auto generator = [&](int sign, uint64_t seed, int64_t slot) -> std::optional<NeonEvent> {
        EXPECT_EQ(sign, 1);
        EXPECT_EQ(seed, 42u);
        ++calls;
        const auto found = events.find(slot);
        return found != events.end() ? std::optional(found->second) : std::nullopt;
    };
    SlotRange range{1, 6};
    EXPECT_EQ(first_counting_event(generator, 1, 42, range, 10'000), (std::pair<int64_t, int64_t>{9'000, 10'500}));
    EXPECT_EQ(range.first, 4);
    EXPECT_EQ(latest_counting_end(generator, 1, 42, range, 10'000, 10'500), 11'500);
    EXPECT_TRUE(range.empty());
    EXPECT_EQ(first_counting_event(generator, 1, 42, range, 10'000), std::nullopt);
    EXPECT_EQ(calls, 6);

    SlotRange none{0, 1};
    EXPECT_EQ(first_counting_event(generator, 1, 42, none, 10'000), std::nullopt);
    const int64_t top = std::numeric_limits<int64_t>::max();
    SlotRange at_top{top, top};
    EXPECT_EQ(first_counting_event(generator, 1, 42, at_top, 10'000), std::nullopt);
    EXPECT_TRUE(at_top.empty());
}

TEST(NeonEventWindows, ThePlayingEventEndIsTheLatestOfBothKinds) {
    using Slots = std::map<int64_t, NeonEvent>;
    struct Case {
        const char* what;
        int64_t now;
        Slots stutters;
        Slots light_ups;
        std::optional<int64_t> end;
    };
    // At 10'000 the slots 7 (from 6'600) to 11 are searched.
    const Case cases[] = {
        {"nothing in any slot", 10'000, {}, {}, std::nullopt},
        {"12.5 ms rounds up", 10'000, {{11, {10'000, {4, 4, 4.5}}}}, {}, 10'013},
        {"0.4 ms rounds down to an end a second ago", 10'000, {{10, {9'000, {0.2, 0, 0.2}}}}, {},
         std::nullopt},
        {"0.5 ms rounds up to an end 999 ms ago", 10'000, {{10, {9'000, {0.5, 0, 0}}}}, {}, 9'001},
        {"starting 1 ms after now", 10'000, {{11, {10'001, {50, 0, 0}}}}, {}, std::nullopt},
        {"a light-up alone", 10'000, {}, {{10, {9'500, {100, 0, 0}}}}, 9'600},
        {"the later light-up wins", 10'000, {{8, {9'500, {100, 0, 0}}}},
         {{10, {9'600, {600, 0, 0}}}}, 10'200},
        {"the later stutter wins", 10'000,
         {{7, {9'500, {100, 0, 0}}}, {9, {9'000, {1'500, 0, 0}}}, {11, {9'900, {100, 0, 0}}}},
         {{10, {9'600, {300, 0, 0}}}}, 10'500},
        {"slots outside the window are not asked", 10'000, {{6, {9'900, {500, 0, 0}}}},
         {{12, {9'900, {500, 0, 0}}}}, std::nullopt},
        // From 1'000 the first slot is floor(-2'400 / 900) = -3, not -2.
        {"the first slot rounds towards minus infinity", 1'000, {{-3, {-100, {200, 0, 0}}}}, {},
         100},
    };
    for (const Case& c : cases) {
        const auto from = [](const Slots& slots) {
            return [&slots](int, uint64_t, int64_t slot) -> std::optional<NeonEvent> {
                const auto found = slots.find(slot);
                return found != slots.end() ? std::optional(found->second) : std::nullopt;
            };
        };
        EXPECT_EQ(playing_event_end(from(c.stutters), from(c.light_ups), 0, 0, c.now), c.end)
            << c.what;
    }
}

}  // namespace
}  // namespace tandra
