#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <utility>

#include "audio/engine/mixer.h"
#include "audio/engine/split.h"
#include "base/channel.h"
#include "mixer_fixture.h"

namespace tandra::audio {
namespace {

using namespace std::chrono_literals;
using testing::MixerFixture;
using testing::pushed_plan;

// Stem k is the block fed at the asked time, times k + 1; it delivers while `ready` is set.
struct Scaling final : Splitter {
    explicit Scaling(std::shared_ptr<bool> ready) : ready(std::move(ready)) {}
    void feed(std::span<const float, block_samples> block, std::chrono::nanoseconds time,
              uint64_t) override {
        Block copy;
        std::copy(block.begin(), block.end(), copy.begin());
        fed.emplace_back(time, copy);
    }
    bool stems_at(std::chrono::nanoseconds time, std::span<Block> stems) override {
        if (!*ready) {
            return false;
        }
        for (const auto& [at, block] : fed) {
            if (at == time) {
                for (std::size_t k = 0; k < stems.size(); ++k) {
                    for (std::size_t i = 0; i < block_samples; ++i) {
                        stems[k][i] = block[i] * static_cast<float>(k + 1);
                    }
                }
                return true;
            }
        }
        return false;
    }
    std::shared_ptr<bool> ready;
    std::deque<std::pair<std::chrono::nanoseconds, Block>> fed;
};

Block dc(float value) {
    Block block;
    block.fill(value);
    return block;
}

TEST(SplitStems, ALateSplitterGivesTheInputOf40MsEarlierOnStemZeroAndSilenceElsewhere) {
    auto ready = std::make_shared<bool>(false);
    SplitEntry entry;
    entry.source = "a";
    entry.stems = 3;
    entry.splitter = std::make_unique<Scaling>(ready);
    SplitState state = *make_split_state(entry);
    for (uint64_t period = 0; period < 6; ++period) {
        feed_splitter(state, dc(static_cast<float>(period + 1)), period * 10ms, period);
        // 1920 frames are four periods: silence first, then the block of four periods back.
        const float expected = period < 4 ? 0.0f : static_cast<float>(period - 3);
        EXPECT_EQ(state.stems[0][0], expected) << period;
        EXPECT_EQ(state.stems[0][959], expected) << period;
        EXPECT_EQ(state.stems[2][5], 0.0f);
        EXPECT_EQ(state.last_block_tag, period);
    }
    EXPECT_FALSE(state.last_produced);  // its rows stay silent while it is late
    // The first 40 ms of stream time are not asked for: only the periods at 40 and 50 ms miss.
    EXPECT_EQ(state.misses, 2u);
    EXPECT_EQ(state.periods_fed, 6u);

    *ready = true;
    feed_splitter(state, dc(7.0f), 60ms, 6);
    EXPECT_EQ(state.last_block_tag, 6u);
    EXPECT_EQ(state.last_produced, 6u);
    EXPECT_EQ(state.misses, 2u);
    EXPECT_EQ(state.stems[0][0], 3.0f);  // the block fed at 20 ms
    EXPECT_EQ(state.stems[2][0], 9.0f);
}

// Counts the times it is asked, and the stream times asked for.
struct Asked final : Splitter {
    bool stems_at(std::chrono::nanoseconds time, std::span<Block>) override {
        times.push_back(time);
        return false;
    }
    std::vector<std::chrono::nanoseconds> times;
};

TEST(SplitStems, NothingIsAskedForBeforeTheFirstBlocksTime) {
    SplitEntry entry;
    entry.source = "a";
    auto asked = std::make_unique<Asked>();
    Asked* seen = asked.get();
    entry.splitter = std::move(asked);
    SplitState state = *make_split_state(entry);
    // The stream starts at 25 ms: 35 ms is under 40, 45 ms would ask for 5 ms, before 25.
    for (uint64_t period = 0; period < 7; ++period) {
        feed_splitter(state, dc(1.0f), 25ms + period * 10ms, period);
    }
    const std::vector<std::chrono::nanoseconds> expected = {25ms, 35ms, 45ms};
    EXPECT_EQ(seen->times, expected);  // asked at 65, 75 and 85 ms
    EXPECT_EQ(state.misses, 3u);
}

TEST(SplitStems, TheDrySoundLagsByTheSplittersLatencyToo) {
    SplitEntry entry;
    entry.source = "a";
    entry.stems = 20;  // held at 8
    entry.latency_frames = 480;
    entry.splitter = std::make_unique<Splitter>();
    SplitState state = *make_split_state(entry);
    EXPECT_EQ(state.stems.size(), 8u);
    EXPECT_EQ(split_total_delay(state), 2400u);
    for (uint64_t period = 0; period < 7; ++period) {
        feed_splitter(state, dc(static_cast<float>(period + 1)), period * 10ms, period);
        EXPECT_EQ(state.stems[0][0], period < 5 ? 0.0f : static_cast<float>(period - 4)) << period;
    }
    // Raising the latency by 240 frames puts 240 silent frames at the old end of the dry
    // sound; lowering it by 960 drops the oldest frames, so the dry sound jumps forward.
    entry.latency_frames = 720;
    update_split_state(state, entry);
    feed_splitter(state, dc(8.0f), 70ms, 7);
    EXPECT_EQ(state.stems[0][0], 0.0f);
    EXPECT_EQ(state.stems[0][2 * 239 + 1], 0.0f);
    EXPECT_EQ(state.stems[0][2 * 240], 3.0f);
    entry.latency_frames = 0;
    update_split_state(state, entry);
    feed_splitter(state, dc(9.0f), 80ms, 8);
    EXPECT_EQ(state.stems[0][0], 5.0f);  // 1920 frames back: the block fed at 40 ms

    entry.stems = 0;
    update_split_state(state, entry);
    EXPECT_EQ(state.stems.size(), 1u);
}

TEST(SplitStems, TheVodMixHoldsNoBlockLongerThanASplitterMayLag) {
    MixerFixture mixer;
    mixer.configure({pushed_plan("a")});
    auto late = std::make_shared<Block>();
    late->fill(0.5f);
    const std::string source = "a";
    mixer.state.vod.push_back({&source, late, ~uint64_t{0}});
    std::chrono::nanoseconds time{1'000'000'000'000};
    make_vod_mix(mixer.state, {"a"}, time);
    EXPECT_EQ(mixer.state.vod_base.size(), max_split_latency_frames + split_delay_frames);
}

TEST(SplitStems, ALatencyBeyondTwoSecondsIsHeldThere) {
    SplitEntry entry;
    entry.source = "a";
    entry.latency_frames = ~uint64_t{0};
    entry.splitter = std::make_unique<Splitter>();
    SplitState state = *make_split_state(entry);
    EXPECT_EQ(state.latency_frames, max_split_latency_frames);
    entry.latency_frames = 480;
    update_split_state(state, entry);
    EXPECT_EQ(state.latency_frames, 480u);
    entry.latency_frames = 1u << 30;
    update_split_state(state, entry);
    EXPECT_EQ(state.latency_frames, max_split_latency_frames);
}

InputPlan row_plan(std::string id, std::string parent, uint64_t stem, uint32_t tracks) {
    InputPlan plan = pushed_plan(std::move(id), tracks);
    plan.kind = input_kind::SplitRow{std::move(parent), stem};
    return plan;
}

void add_split(MixerFixture& mixer, std::shared_ptr<bool> ready, uint64_t mode, uint64_t latency) {
    mixer.shared.splits.emplace();
    SplitEntry entry;
    entry.source = "a";
    entry.kind = 1;
    entry.stems = 2;
    entry.mode = mode;
    entry.latency_frames = latency;
    entry.splitter = std::make_unique<Scaling>(std::move(ready));
    mixer.shared.splits->push_back(std::move(entry));
}

TEST(SplitStems, InReplaceModeTheParentPlaysStemZeroAndEachRowItsStem) {
    MixerFixture mixer;
    auto ready = std::make_shared<bool>(true);
    add_split(mixer, ready, 0, 0);
    mixer.configure(
        {pushed_plan("a", 0b001), row_plan("a-1", "a", 1, 0b010), row_plan("a-5", "a", 5, 0b100)});
    mixer.prime(0.25f, 0.25f);
    for (int i = 0; i < 6; ++i) {
        mixer.steady_period(0.25f, 0.25f);
    }
    EXPECT_EQ(mixer.state.tracks[0][100], 0.25f);  // stem 0: the input 40 ms earlier
    EXPECT_EQ(mixer.state.tracks[1][100], 0.5f);   // the row of stem 1
    EXPECT_EQ(mixer.state.tracks[2][100], 0.0f);   // no stem 5: silence
    const std::vector<SourceLevels>& levels = mixer.state.levels;
    ASSERT_GE(levels.size(), 1u);
    EXPECT_EQ(levels[0].source, "a");
    EXPECT_EQ(levels[0].latency, 1920u);

    // Late, the rows fall silent and the parent plays its own sound of 40 ms earlier.
    *ready = false;
    const uint64_t misses = mixer.state.splits[0].misses;
    mixer.steady_period(0.125f, 0.125f);
    EXPECT_EQ(mixer.state.tracks[0][100], 0.25f);
    EXPECT_EQ(mixer.state.tracks[1][100], 0.0f);
    EXPECT_EQ(mixer.state.splits[0].misses, misses + 1);
}

TEST(SplitStems, InVodModeTheStreamKeepsTheSourceAndTheVodMixWaitsForTheSplitter) {
    MixerFixture mixer;
    auto ready = std::make_shared<bool>(true);
    const uint64_t latency = 0;  // this splitter adds nothing to the fixed 40 ms
    add_split(mixer, ready, 1, latency);
    InputPlan plain = pushed_plan("b", 0b001);
    mixer.configure({pushed_plan("a", 0b001), row_plan("a-1", "a", 1, 0b010), plain});
    auto [sender, vod] = make_channel<TapBlock>(100);
    mixer.shared.vod_sources->ids = {"a", "a-1", "b"};
    mixer.shared.source_taps.push_back(SourceTap{mixer.shared.vod_sources, std::move(sender)});

    mixer.prime(0.25f, 0.25f);
    for (int i = 0; i < 8; ++i) {
        mixer.steady_period(0.25f, 0.25f);
    }
    // The stream hears "a" as it is, not its split, and never the VOD-only row.
    EXPECT_EQ(mixer.state.tracks[0][100], 0.5f);  // a + b
    EXPECT_EQ(mixer.state.tracks[1][100], 0.0f);
    EXPECT_EQ(mixer.state.buses[0][100], 0.0f);

    TapBlock last;
    while (auto block = vod.try_recv()) {
        last = std::move(*block);
    }
    ASSERT_TRUE(last.samples);
    // Stem 0 of "a" (0.25), stem 1 from the row (0.5) and "b" held back to meet them (0.25).
    EXPECT_EQ((*last.samples)[100], 1.0f);
    const auto expected_time = period_start_time(mixer.state.start, mixer.state.index - 1) -
                               std::chrono::nanoseconds((1920 + latency) * 1'000'000'000 / 48000);
    EXPECT_EQ(last.start, expected_time);

    // Louder from now on: the VOD mix turns over in one step, "b" in step with the split.
    std::vector<float> heard_over_time;
    for (int i = 0; i < 16; ++i) {
        mixer.steady_period(0.5f, 0.5f);
        while (auto block = vod.try_recv()) {
            heard_over_time.push_back((*block->samples)[100]);
        }
    }
    ASSERT_EQ(heard_over_time.size(), 16u);
    for (float sample : heard_over_time) {
        EXPECT_TRUE(sample == 1.0f || sample == 2.0f) << sample;
    }
    EXPECT_EQ(heard_over_time.front(), 1.0f);
    EXPECT_EQ(heard_over_time.back(), 2.0f);
}

}  // namespace
// A splitter that breaks: its stems carry NaN and infinities among sound samples.
struct Poisoning final : Splitter {
    bool stems_at(std::chrono::nanoseconds, std::span<Block> stems) override {
        for (Block& stem : stems) {
            stem.fill(0.25f);
            stem[0] = std::numeric_limits<float>::quiet_NaN();
            stem[100] = std::numeric_limits<float>::infinity();
            stem[101] = -std::numeric_limits<float>::infinity();
        }
        return true;
    }
};

void add_poisoning_split(MixerFixture& mixer, uint64_t mode) {
    mixer.shared.splits.emplace();
    SplitEntry entry;
    entry.source = "a";
    entry.kind = 1;
    entry.stems = 2;
    entry.mode = mode;
    entry.splitter = std::make_unique<Poisoning>();
    mixer.shared.splits->push_back(std::move(entry));
}

bool all_finite(std::span<const float> samples) {
    return std::all_of(samples.begin(), samples.end(), [](float x) { return std::isfinite(x); });
}

TEST(SplitStems, SamplesASplitterLeavesThatAreNotFiniteAreTakenAsSilence) {
    SplitEntry entry;
    entry.source = "a";
    entry.stems = 2;
    entry.splitter = std::make_unique<Poisoning>();
    SplitState state = *make_split_state(entry);
    for (uint64_t period = 0; period < 6; ++period) {
        feed_splitter(state, dc(0.5f), period * 10ms, period);
    }
    ASSERT_EQ(state.last_produced, 5u);
    for (const Block& stem : state.stems) {
        EXPECT_EQ(stem[0], 0.0f);
        EXPECT_EQ(stem[100], 0.0f);
        EXPECT_EQ(stem[101], 0.0f);
        EXPECT_EQ(stem[1], 0.25f);  // the sound around them is kept
    }
}

// Whether the split replaces its source or feeds only the VOD copy, the tracks and the VOD mix
// carry zeros where the splitter left NaN.
TEST(SplitStems, NoSampleThatIsNotFiniteReachesTheTracksOrTheVodMix) {
    for (uint64_t mode : {0u, 1u}) {
        MixerFixture mixer;
        add_poisoning_split(mixer, mode);
        mixer.configure({pushed_plan("a", 0b001), row_plan("a-1", "a", 1, 0b010)});
        auto [sender, vod] = make_channel<TapBlock>(100);
        mixer.shared.vod_sources->ids = {"a", "a-1"};
        mixer.shared.source_taps.push_back(SourceTap{mixer.shared.vod_sources, std::move(sender)});
        mixer.prime(0.25f, 0.25f);
        for (int i = 0; i < 8; ++i) {
            mixer.steady_period(0.25f, 0.25f);
        }
        for (const auto& track : mixer.state.tracks) {
            EXPECT_TRUE(all_finite(track)) << "mode " << mode;
        }
        int vod_blocks = 0;
        while (auto block = vod.try_recv()) {
            ASSERT_TRUE(block->samples);
            EXPECT_TRUE(all_finite(*block->samples)) << "mode " << mode;
            ++vod_blocks;
        }
        EXPECT_GT(vod_blocks, 0) << "mode " << mode;
    }
}

}  // namespace tandra::audio
