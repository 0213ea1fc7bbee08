#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <vector>

#include "audio/engine/mixer_source.h"

namespace tandra::audio {
namespace {

struct Fed {
    MixerSource source;
    RingWriter writer;
    std::vector<float> scratch = std::vector<float>(max_read_frames * max_input_channels);
    float next = 0.0f;  // the value of the next frame written, counting up

    Fed(InputKind kind, uint64_t capacity, uint32_t rate, uint16_t channels,
        std::shared_ptr<std::atomic<uint32_t>> rate_cell = nullptr) {
        MixerInput input;
        input.plan.id = "s";
        input.plan.kind = std::move(kind);
        input.generation = 1;
        source = make_mixer_source(std::move(input));
        RingEnds ends = make_sample_ring(capacity);
        writer = std::move(ends.writer);
        RingAttachment attachment;
        attachment.reader = std::move(ends.reader);
        attachment.rate = rate;
        attachment.channels = channels;
        attachment.rate_cell = std::move(rate_cell);
        apply_attachment(source, std::move(attachment));
    }

    // Frames numbered 1, 2, 3 ... on every channel.
    void feed(std::size_t frames) {
        std::vector<float> samples;
        for (std::size_t f = 0; f < frames; ++f) {
            next += 1.0f;
            for (uint16_t c = 0; c < source.channels; ++c) {
                samples.push_back(next);
            }
        }
        writer.write(samples);
    }

    void read() { read_source_block(source, scratch); }
    // Steady input of one period's frames until the first read: with lead 1 and no jitter
    // the threshold is two periods.
    void prime(std::size_t per_period = 480) {
        for (int p = 0; p < 10 && !source.primed; ++p) {
            feed(per_period);
            read();
        }
    }
    uint64_t held_frames() { return source.ring.readable() / source.channels; }
};

InputKind device() {
    return input_kind::Device{"x"};
}

TEST(RingRead, StereoAtTheMixerRateLagsOneFrameBehindItsInput) {
    Fed fed(device(), 9600, 48000, 2);
    fed.prime();
    ASSERT_TRUE(fed.source.primed);
    EXPECT_EQ(fed.source.raw[0], 0.0f);  // the history of a new ring is silent
    for (std::size_t k = 1; k < period_frames; ++k) {
        ASSERT_EQ(fed.source.raw[2 * k], static_cast<float>(k)) << k;  // input frame k - 1
    }
    fed.feed(480);
    fed.read();
    EXPECT_EQ(fed.source.raw[0], 480.0f);  // the last frame of the previous read
    EXPECT_EQ(fed.source.raw[2 * 479 + 1], 959.0f);
}

TEST(RingRead, ANewRingWaitsForItsPrimingThreshold) {
    // Capacity 9600 samples (4800 frames), 480 held: threshold 480 + min(4320 x 3 / 5, 480).
    Fed fed(device(), 9600, 48000, 2);
    fed.feed(480);
    fed.read();
    EXPECT_FALSE(fed.source.primed);
    fed.feed(479);
    fed.read();
    EXPECT_FALSE(fed.source.primed);
    fed.feed(1);
    fed.read();
    EXPECT_TRUE(fed.source.primed);
}

TEST(RingRead, OtherRatesConsumeTheirShareOfFramesPerPeriod) {
    for (uint32_t rate : {44100u, 96000u}) {
        Fed fed(device(), 96000, rate, 2);
        const uint64_t per_period = rate / 100;
        fed.prime(per_period);
        uint64_t consumed = 0;
        for (int p = 0; p < 100; ++p) {
            fed.feed(per_period);
            const uint64_t before = fed.held_frames();
            fed.read();
            consumed += before - fed.held_frames();
        }
        ASSERT_TRUE(fed.source.primed) << rate;
        EXPECT_EQ(fed.source.underruns, 0u) << rate;
        EXPECT_NEAR(static_cast<double>(consumed) / 100.0, static_cast<double>(per_period), 1.0)
            << rate;
    }
}

TEST(RingRead, AMonoRingIsHeardOnBothSides) {
    Fed fed(device(), 4800, 48000, 1);
    fed.prime();
    ASSERT_TRUE(fed.source.primed);
    EXPECT_TRUE(fed.source.mono_input);
    for (std::size_t k = 0; k < period_frames; ++k) {
        ASSERT_EQ(fed.source.raw[2 * k], fed.source.raw[2 * k + 1]);
    }
}

TEST(RingRead, UnderrunsGrowTheLeadUpToItsLimit) {
    Fed fed(input_kind::Identity{}, 96000, 48000, 2);
    fed.prime();
    ASSERT_TRUE(fed.source.primed);
    fed.read();  // the last period held
    fed.read();  // nothing arrived
    EXPECT_EQ(fed.source.underruns, 1u);
    EXPECT_EQ(fed.source.lead, 2u);
    EXPECT_FALSE(fed.source.primed);
    for (int more = 0; more < 7; ++more) {
        fed.source.primed = true;  // an underrun on every read after priming
        fed.read();
    }
    EXPECT_EQ(fed.source.underruns, 8u);
    EXPECT_EQ(fed.source.lead, 8u);
}

TEST(RingRead, SurplusLatencyIsTrimmedOnceASecond) {
    struct Case {
        uint64_t standing;  // frames left after every read
        uint64_t dropped;
    };
    for (const Case& c : {Case{2400, 1440}, Case{1920, 0}}) {
        Fed fed(device(), 96000, 48000, 2);
        fed.prime();
        fed.feed(c.standing - fed.held_frames());
        fed.source.window_periods = 0;
        fed.source.minimum_fill = no_fill;
        for (int p = 0; p < 100; ++p) {
            fed.feed(480);
            fed.read();
        }
        ASSERT_EQ(fed.source.window_periods, 100u);
        // The burst that built the standing fill is not jitter of the steady input.
        fed.source.arrival_peak = 480;
        fed.source.arrival_peak_of_window = 480;
        ASSERT_EQ(fed.source.minimum_fill, c.standing);
        fed.feed(480);
        const uint64_t before = fed.held_frames();
        fed.read();
        EXPECT_EQ(before - fed.held_frames(), 480 + c.dropped) << c.standing;
    }
}

TEST(RingRead, ARateChangeDiscardsWhatWasBufferedAndPrimesAgain) {
    auto rate = std::make_shared<std::atomic<uint32_t>>(48000);
    Fed fed(device(), 96000, 48000, 2, rate);
    fed.prime();
    ASSERT_TRUE(fed.source.primed);
    fed.feed(2000);
    rate->store(44100);
    fed.read();
    EXPECT_EQ(fed.source.rate, 44100u);
    EXPECT_EQ(fed.held_frames(), 0u);
    EXPECT_FALSE(fed.source.primed);
}

TEST(RingRead, AWaitingAttachmentReleasesTheRingAndCountsPeriodsWithout) {
    Fed fed(device(), 9600, 48000, 2);
    fed.prime();
    RingAttachment waiting;
    waiting.status = SourceStatus::Waiting;
    waiting.text = "the device isn't connected";
    apply_attachment(fed.source, std::move(waiting));
    EXPECT_FALSE(fed.writer.ring()->reader_alive());
    fed.read();
    fed.read();
    EXPECT_EQ(fed.source.periods_without_ring, 2u);
    EXPECT_EQ(fed.source.status, SourceStatus::Waiting);
    EXPECT_EQ(fed.source.raw[10], 0.0f);
}

TEST(RingRead, InitialStatusFollowsTheInputKind) {
    DeviceIdentity identity;
    identity.name = "USB Mic";
    identity.model = "Yeti";
    ApplicationRule rule{{{"a", {}, "A"}, {"b", {}, "B"}, {"c", {}, "C"}}, RuleMode::Except};
    struct Case {
        InputKind kind;
        SourceStatus status;
        std::optional<std::string> text;
    };
    for (const Case& c :
         {Case{input_kind::Device{}, SourceStatus::Ok, std::nullopt},
          Case{input_kind::Identity{identity}, SourceStatus::Waiting, "Waiting for Yeti"},
          Case{input_kind::Application{{"game.exe", {}, "Game"}}, SourceStatus::Waiting,
               "waiting for Game"},
          Case{input_kind::ApplicationList{rule}, SourceStatus::Waiting,
               "waiting for any app but A and 2 more"},
          Case{input_kind::CaptureProblem{"no microphone permission"}, SourceStatus::Unavailable,
               "no microphone permission"}}) {
        MixerInput input;
        input.plan.kind = c.kind;
        MixerSource source = make_mixer_source(std::move(input));
        EXPECT_EQ(source.status, c.status) << c.kind.index();
        EXPECT_EQ(source.status_text, c.text) << c.kind.index();
    }
}

}  // namespace
}  // namespace tandra::audio
