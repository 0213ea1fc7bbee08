#include "base/uuid.h"
#include "model/records/values/new_id.h"
#include "model/automation/step.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <set>
#include <span>
#include <thread>
#include <vector>

namespace tandra {
namespace {

int64_t timestamp_of(const Uuid& id) {
    int64_t ms = 0;
    for (int i = 0; i < 6; ++i)
        ms = ms << 8 | id.bytes[i];
    return ms;
}

// The 42 bits between the version nibble and the last 32 bits, variant bits left out.
uint64_t counter_of(const Uuid& id) {
    const auto& b = id.bytes;
    const uint64_t high = uint64_t{b[6] & 0x0Fu} << 8 | b[7];
    const uint64_t low =
        uint64_t{b[8] & 0x3Fu} << 24 | uint64_t{b[9]} << 16 | uint64_t{b[10]} << 8 | b[11];
    return high << 30 | low;
}

constexpr uint64_t counter_max = (uint64_t{1} << 42) - 1;

void expect_version_7_variant_10(const Uuid& id) {
    EXPECT_EQ(id.bytes[6] >> 4, 7) << uuid_text(id);
    EXPECT_EQ(id.bytes[8] >> 6, 0b10) << uuid_text(id);
}

// A generator whose clock stands where the test puts it and whose random source repeats the
// bytes the test chose.
struct ScriptedGenerator {
    int64_t now_ms = 1'700'000'000'000;
    std::array<uint8_t, 10> random{};
    IdGenerator generator{[this] { return now_ms; },
                          [this](std::span<uint8_t> out) {
                              for (size_t i = 0; i < out.size(); ++i)
                                  out[i] = random[i % random.size()];
                          }};

    Uuid next() { return generator.next(); }
};

TEST(IdGenerator, LaysOutTimeVersionCounterVariantAndRandomBits) {
    ScriptedGenerator ids;
    ids.now_ms = 0x0123456789AB;
    ids.random = {0xA1, 0xA2, 0xA3, 0xA4, 0xB1, 0xB2, 0xB3, 0xB4, 0xB5, 0xB6};
    // The counter starts from the low 42 bits of the last six random bytes; the first four
    // random bytes end the id.
    EXPECT_EQ(uuid_text(ids.next()), "01234567-89ab-76ca-b3b4-b5b6a1a2a3a4");
}

TEST(IdGenerator, CountsUpWithinAMillisecondAndRestartsWhenItMovesOn) {
    ScriptedGenerator ids;
    ids.random = {0, 0, 0, 0, 0, 0, 0, 0, 0x10, 0x00};
    const Uuid first = ids.next();
    ids.random = {1, 1, 1, 1, 0, 0, 0, 0, 0x99, 0x99};  // not used for the counter this time
    const Uuid second = ids.next();
    EXPECT_EQ(timestamp_of(second), ids.now_ms);
    EXPECT_EQ(counter_of(first), 0x1000u);
    EXPECT_EQ(counter_of(second), 0x1001u);
    EXPECT_GT(second, first);

    ++ids.now_ms;
    ids.random = {0, 0, 0, 0, 0, 0, 0, 0, 0x00, 0x05};  // a smaller counter than before
    const Uuid third = ids.next();
    EXPECT_EQ(timestamp_of(third), ids.now_ms);
    EXPECT_EQ(counter_of(third), 0x5u);
    EXPECT_GT(third, second);
}

TEST(IdGenerator, FullCounterCarriesTheMillisecondForward) {
    ScriptedGenerator ids;
    ids.random.fill(0xFF);  // every restart of the counter lands on its largest value
    const int64_t start = ids.now_ms;

    struct Step {
        int64_t clock;
        int64_t stamped;
    };
    const Step steps[] = {
        {start, start},          // the counter starts full
        {start, start + 1},      // it would overflow: the millisecond moves on
        {start, start + 2},      // and again
        {start + 1, start + 3},  // the clock is behind the stored millisecond
        {start + 9, start + 9},  // the clock has passed it: follow the clock again
    };
    Uuid previous{};
    for (const Step& step : steps) {
        ids.now_ms = step.clock;
        const Uuid id = ids.next();
        EXPECT_EQ(timestamp_of(id), step.stamped) << "clock " << step.clock - start;
        EXPECT_EQ(counter_of(id), counter_max);
        EXPECT_GT(id, previous);
        expect_version_7_variant_10(id);
        previous = id;
    }
}

TEST(IdGenerator, ClockSetBackKeepsIdsRising) {
    ScriptedGenerator ids;
    ids.random = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x40};
    ids.now_ms = 1'000'000;
    const Uuid before = ids.next();
    ids.now_ms = 400'000;
    const Uuid after_step_back = ids.next();
    EXPECT_EQ(timestamp_of(after_step_back), 1'000'000);
    EXPECT_EQ(counter_of(after_step_back), 0x41u);
    EXPECT_GT(after_step_back, before);

    ids.now_ms = 1'000'001;
    const Uuid caught_up = ids.next();
    EXPECT_EQ(timestamp_of(caught_up), 1'000'001);
    EXPECT_EQ(counter_of(caught_up), 0x40u);
    EXPECT_GT(caught_up, after_step_back);
}

TEST(IdGeneratorDeathTest, ClockBefore1970EndsTheProcess) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScriptedGenerator ids;
    ids.now_ms = -1;
    EXPECT_DEATH(ids.next(), "before 1970");
}

TEST(NewId, StampsThePreciseWallClock) {
    const int64_t before = precise_unix_ms();
    const Uuid id = new_id();
    const int64_t after = precise_unix_ms();
    expect_version_7_variant_10(id);
    // A clock set back between the readings would fail this; that is not a test machine's case.
    EXPECT_GE(timestamp_of(id), before);
    EXPECT_LE(timestamp_of(id), after);
}

TEST(NewId, RisesStrictlyOverAHundredThousandIds) {
    Uuid previous = new_id();
    for (int i = 0; i < 100'000; ++i) {
        const Uuid id = new_id();
        ASSERT_GT(id, previous) << "id " << i << ": " << uuid_text(id) << " after "
                                << uuid_text(previous);
        ASSERT_EQ(id.bytes[6] >> 4, 7);
        ASSERT_EQ(id.bytes[8] >> 6, 0b10);
        previous = id;
    }
}

TEST(NewId, IdsFromEightThreadsAreDistinctAndRiseWithinEachThread) {
    constexpr int thread_count = 8;
    constexpr int ids_per_thread = 10'000;
    std::vector<std::vector<Uuid>> made(thread_count);
    {
        std::vector<std::jthread> threads;
        for (auto& ids : made)
            threads.emplace_back([&ids] {
                for (int i = 0; i < ids_per_thread; ++i)
                    ids.push_back(new_id());
            });
    }
    std::set<Uuid> all;
    for (const auto& ids : made) {
        EXPECT_EQ(std::ranges::adjacent_find(ids, std::greater_equal<>{}), ids.end());
        all.insert(ids.begin(), ids.end());
    }
    EXPECT_EQ(all.size(), size_t{thread_count * ids_per_thread});
}

}  // namespace
}  // namespace tandra
