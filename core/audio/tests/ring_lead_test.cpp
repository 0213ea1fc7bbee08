// A producer that hands its sound over ahead of its time (a media file read ahead) and the
// mixer's read of its ring: what is due plays as it comes due, what waits ahead stands in while
// the producer is late, is never counted as due, waits while the producer rests and goes with a
// cut; and which sources' dry rings are silence standing in for their sound.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "audio/engine/mixer_source.h"

namespace tandra::audio {
namespace {

constexpr uint64_t period = period_frames;

// A stereo source at the mixer's rate whose producer the test plays: frames numbered 1, 2, 3 ...
struct Produced {
    MixerSource source;
    RingWriter writer;
    std::vector<float> scratch = std::vector<float>(max_read_frames * max_input_channels);
    float next = 0.0f;

    explicit Produced(InputKind kind, uint64_t capacity = 96000) {
        MixerInput input;
        input.plan.id = "s";
        input.plan.kind = std::move(kind);
        input.generation = 1;
        source = make_mixer_source(std::move(input));
        RingEnds ends = make_sample_ring(capacity);
        writer = std::move(ends.writer);
        RingAttachment attachment;
        attachment.reader = std::move(ends.reader);
        apply_attachment(source, std::move(attachment));
    }

    // `frames` more, of which the newest `ahead` of all handed over are not due yet.
    void hand_over(uint64_t frames, uint64_t ahead = 0) {
        std::vector<float> samples;
        for (uint64_t f = 0; f < frames; ++f) {
            next += 1.0f;
            samples.push_back(next);
            samples.push_back(next);
        }
        writer.set_ahead(2 * ahead);
        writer.write(samples);
    }
    void read() { read_source_block(source, scratch); }
    uint64_t held() { return source.ring.readable() / 2; }
    // The block carries input frames one after another (the first is the last of the previous
    // read).
    bool block_runs_on() const {
        for (std::size_t k = 1; k < period_frames; ++k) {
            if (source.raw[2 * k] != source.raw[2 * k - 2] + 1.0f || source.raw[2 * k] == 0.0f) {
                return false;
            }
        }
        return true;
    }
};

InputKind read_ahead() {
    return input_kind::Pushed{48000, 2, 500};
}

// A producer that keeps `lead` frames ahead each period, primed and steady for a second.
void play_steadily(Produced& fed, uint64_t lead) {
    fed.hand_over(lead, lead);
    for (int p = 0; p < 100; ++p) {
        fed.hand_over(period, lead);
        fed.read();
    }
    ASSERT_TRUE(fed.source.primed);
    ASSERT_TRUE(fed.block_runs_on());
}

TEST(RingLead, WhatAProducerHandedOverAheadCoversItsStall) {
    struct Case {
        const char* name;
        uint64_t lead;     // frames kept ahead
        int stalled;       // periods the producer hands nothing over
        int first_silent;  // the first silent period of the stall; -1: none
    };
    // Steady, nothing that came due waits: the lead alone covers a stall.
    for (const Case& c : {Case{"a lead longer than the stall", 4800, 8, -1},
                          Case{"no lead", 0, 8, 0}, Case{"a stall past the lead", 1920, 8, 4}}) {
        SCOPED_TRACE(c.name);
        Produced fed(read_ahead());
        play_steadily(fed, c.lead);
        const uint64_t underruns = fed.source.underruns;
        int first_silent = -1;
        for (int p = 0; p < c.stalled; ++p) {
            fed.read();
            if (first_silent < 0 && !fed.block_runs_on()) {
                first_silent = p;
            }
            // Every period of the stall is sound, or silence counted as sound that came late.
            EXPECT_NE(fed.block_runs_on(), fed.source.filled) << p;
        }
        EXPECT_EQ(first_silent, c.first_silent);
        EXPECT_EQ(fed.source.underruns - underruns, c.first_silent < 0 ? 0u : 1u);
        if (c.first_silent < 0) {
            // Caught up, the producer's sound goes on from the frame after the last one heard
            // (a block begins with the last frame of the read before).
            fed.hand_over(period * c.stalled, c.lead);
            fed.read();
            EXPECT_TRUE(fed.block_runs_on());
            // What came due meanwhile was heard during the stall: the lead less this period's
            // read is left.
            EXPECT_EQ(fed.held(), c.lead - period);
        }
    }
}

// The pictures' ticks hand over a tick's sound at a time (800 frames at 60 a second) while the
// mixer reads 480 a period: each block plays the sound that came due by its period, never more
// than a tick before or after it. Periods of it held back would put the sound that far behind the
// pictures shown with it.
TEST(RingLead, WhatComesDuePlaysInThePeriodItComesDue) {
    Produced fed(read_ahead());
    constexpr uint64_t tick = 800;
    constexpr uint64_t lead = 24000;
    fed.hand_over(lead, lead);
    uint64_t handed = 0;  // frames due, the ticks' clock in frames
    for (uint64_t p = 1; p <= 300; ++p) {
        const uint64_t now = p * period;
        while (handed + tick <= now) {
            handed += tick;
            fed.hand_over(tick, lead);
        }
        fed.read();
        if (p < 3) {
            continue;  // nothing is due before the first tick, whose late part goes
        }
        ASSERT_TRUE(fed.block_runs_on()) << p;
        // Frame n came due n frames after the first tick; the block's last frame is the one the
        // period's end plays.
        const double heard = fed.source.raw[2 * (period_frames - 1)];
        EXPECT_NEAR(heard, static_cast<double>(now), static_cast<double>(tick)) << p;
    }
    EXPECT_EQ(fed.source.underruns, 0u);
}

TEST(RingLead, WhatWaitsAheadIsNotDueAndPrimesNothing) {
    Produced fed(read_ahead());
    fed.hand_over(9600, 9600);  // 200 ms, all of it ahead
    for (int p = 0; p < 5; ++p) {
        fed.read();
        EXPECT_FALSE(fed.source.primed) << p;
        EXPECT_FALSE(fed.source.filled) << "a source that never sounded lacks nothing";
    }
    EXPECT_EQ(fed.held(), 9600u);
    // Priming counts only what came due, and a period's need of it plays at once.
    fed.hand_over(period - 1, 9600);
    fed.read();
    EXPECT_FALSE(fed.source.primed);
    fed.hand_over(1, 9600);
    fed.read();
    EXPECT_TRUE(fed.source.primed);
    EXPECT_EQ(fed.source.raw[2], 1.0f) << "the first frame handed over is the first heard";
}

// After a long stall the producer hands over at once what came due meanwhile, and the ring fills
// up beside the lead: it starts playing rather than wait for room the lead holds, with what is
// due now (what came due before was late already).
TEST(RingLead, ARingFilledByABurstBesideItsLeadPrimes) {
    Produced fed(read_ahead(), 19200);
    fed.hand_over(9600, 4800);
    ASSERT_EQ(fed.held(), 9600u) << "the ring is full";
    fed.read();
    EXPECT_TRUE(fed.source.primed);
    EXPECT_EQ(fed.source.raw[2], static_cast<float>(4800 - period + 1));
    fed.hand_over(period, 4800);
    fed.read();
    EXPECT_TRUE(fed.block_runs_on());
    EXPECT_EQ(fed.held(), 4800u);
}

TEST(RingLead, TheOnceASecondTrimDropsOnlyWhatCameDueAndStoodTooLong) {
    Produced fed(read_ahead());
    play_steadily(fed, 9600);
    // A burst of 100 ms came due beside the steady lead of 200 ms: a second later the surplus
    // latency is dropped, the lead stays.
    fed.hand_over(4800, 9600);
    fed.source.window_periods = 0;
    fed.source.minimum_fill = no_fill;
    fed.source.arrival_peak = period;
    fed.source.arrival_peak_of_window = period;
    for (int p = 0; p < 100; ++p) {
        fed.hand_over(period, 9600);
        fed.read();
    }
    fed.source.arrival_peak = period;
    fed.hand_over(period, 9600);
    fed.read();
    // The lead alone: what stood due the whole second was that late, and goes.
    EXPECT_EQ(fed.held(), 9600u);
}

TEST(RingLead, AProducerAtRestIsSilentWithoutAGapAndItsLeadWaitsForIt) {
    Produced fed(read_ahead());
    play_steadily(fed, 4800);
    fed.writer.set_resting(true);  // paused
    float last = fed.source.raw[2 * (period_frames - 1)];
    for (int p = 0; p < 30; ++p) {
        fed.read();
        if (fed.block_runs_on()) {
            last = fed.source.raw[2 * (period_frames - 1)];
        }
        EXPECT_FALSE(fed.source.filled) << p;
    }
    EXPECT_EQ(fed.source.underruns, 0u) << "a rest meant its silence";
    EXPECT_EQ(fed.held(), 4800u) << "what waits ahead is not played while it rests";
    fed.writer.set_resting(false);  // playing again
    for (int p = 0; p < 10 && !fed.source.primed; ++p) {
        fed.hand_over(period, 4800);
        fed.read();
    }
    ASSERT_TRUE(fed.source.primed);
    EXPECT_EQ(fed.source.raw[0], last + 1.0f) << "the sound goes on from where it rested";
    EXPECT_TRUE(fed.block_runs_on());
    EXPECT_EQ(fed.source.underruns, 0u);
}

TEST(RingLead, ACutDropsWhatCameBeforeItAndWhatFollowsPrimesAfresh) {
    Produced fed(read_ahead());
    play_steadily(fed, 4800);
    fed.writer.cut();  // sought
    fed.writer.set_resting(true);
    fed.read();
    EXPECT_EQ(fed.held(), 0u);
    EXPECT_FALSE(fed.source.primed);
    EXPECT_FALSE(fed.source.filled);
    fed.writer.set_resting(false);
    const float first = fed.next + 1.0f;
    fed.hand_over(4800, 4800);
    for (int p = 0; p < 10 && !fed.source.primed; ++p) {
        fed.hand_over(period, 4800);
        fed.read();
        EXPECT_FALSE(fed.source.filled) << p;
    }
    ASSERT_TRUE(fed.source.primed);
    EXPECT_EQ(fed.source.raw[2], first) << "the first frame after the cut";
    EXPECT_EQ(fed.source.underruns, 0u);
}

// Silence is sound that came late only where the producer never falls silent by itself: a device,
// or a producer that says when it rests. A stinger's or a plug-in's pushed sound that ends is no
// gap (its underrun is still counted).
TEST(RingLead, OnlyAContinuousSourceThatRanDryFillsWithSilenceUntilItPrimesAgain) {
    struct Case {
        const char* name;
        InputKind kind;
        bool continuous;
    };
    for (const Case& c :
         {Case{"device", input_kind::Device{"x"}, true}, Case{"read ahead", read_ahead(), true},
          Case{"pushed as it comes", input_kind::Pushed{}, false}}) {
        SCOPED_TRACE(c.name);
        Produced fed(c.kind);
        play_steadily(fed, 0);
        int filled = 0;
        int silent = 0;
        for (int p = 0; p < 20; ++p) {
            fed.read();
            filled += fed.source.filled ? 1 : 0;
            silent += fed.block_runs_on() ? 0 : 1;
        }
        EXPECT_EQ(fed.source.underruns, 1u);
        EXPECT_GT(silent, 10);
        EXPECT_EQ(filled, c.continuous ? silent : 0);
        for (int p = 0; p < 10 && !fed.source.primed; ++p) {
            fed.hand_over(period);
            fed.read();
        }
        ASSERT_TRUE(fed.source.primed);
        EXPECT_FALSE(fed.source.filled);
        EXPECT_FALSE(fed.source.dry);
    }
}

}  // namespace
}  // namespace tandra::audio
