#include "output/engine/beat/encode_beat.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "output/engine/requests/request_protocol.h"
#include "tests/fake_encode.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;
using engine_test::CountingClock;

TEST(EncodeBeat, DescribesEachPhaseWithTheEncodersNameOrTheEncoder) {
    auto clock = std::make_shared<CountingClock>();
    EncodeBeat beat(clock);
    EXPECT_EQ(describe_phase(beat, 3), "giving the encoder a picture");
    EXPECT_EQ(describe_phase(beat, 4), "waiting for the encoder's packets");
    set_beat_encoder_name(beat, "h264_nvenc");
    const std::pair<uint8_t, std::string> texts[] = {
        {0, "waiting for pictures"},
        {1, "taking a picture in"},
        {2, "putting a picture on the graphics card"},
        {3, "giving h264_nvenc a picture"},
        {4, "waiting for h264_nvenc's packets"},
        {5, "encoding the lower qualities"},
        {6, "encoding sound"},
        {7, "adding or closing an output"},
        {8, "closing the outputs"},
        {9, "bringing a picture back from the graphics card to check it"},
        {12, "waiting for pictures"},
    };
    for (const auto& [phase, text] : texts) {
        EXPECT_EQ(describe_phase(beat, phase), text) << int(phase);
    }
}

TEST(EncodeBeat, KeepsTheLast64LogLinesWithoutTrailingSpace) {
    EncodeBeat beat(std::make_shared<CountingClock>());
    for (int line = 1; line <= 3; ++line) {
        beat_log_line(beat, "line " + std::to_string(line) + " \r\n");
    }
    EXPECT_EQ(beat_last_lines(beat, 10),
              (std::vector<std::string>{"line 1", "line 2", "line 3"}));
    for (int line = 4; line <= 65; ++line) {
        beat_log_line(beat, "line " + std::to_string(line));
    }
    const std::vector<std::string> kept = beat_last_lines(beat, 100);
    ASSERT_EQ(kept.size(), beat_log_capacity);
    EXPECT_EQ(kept.front(), "line 2");
    EXPECT_EQ(kept.back(), "line 65");
    EXPECT_EQ(beat_last_lines(beat, 2), (std::vector<std::string>{"line 64", "line 65"}));
}

TEST(EncodeBeat, AgeCountsFromTheLastStampOnlyInPhasesOneToNine) {
    auto clock = std::make_shared<CountingClock>();
    EncodeBeat beat(clock);
    clock->advance(1500ms);
    stamp_beat(beat, 4);
    clock->advance(2250ms);
    const std::optional<BeatAge> age = beat_age(beat);
    ASSERT_TRUE(age);
    EXPECT_EQ(age->phase, 4);
    EXPECT_EQ(age->since, 2250ms);
    stamp_beat(beat, 0);
    EXPECT_FALSE(beat_age(beat));
    stamp_beat(beat, 12);
    EXPECT_FALSE(beat_age(beat));
}

TEST(EncodeBeat, ABeat3000MsOldInABoundedPhaseIsStalledAnd2999IsNot) {
    for (uint8_t phase : {1, 2, 3, 4, 5, 6, 9}) {
        auto clock = std::make_shared<CountingClock>();
        EncodeBeat beat(clock);
        stamp_beat(beat, phase);
        clock->advance(2999ms);
        EXPECT_FALSE(beat_stalled(beat)) << int(phase);
        clock->advance(1ms);
        EXPECT_TRUE(beat_stalled(beat)) << int(phase);
    }
}

TEST(EncodeBeat, WaitingForPicturesAndWorkOnOutputsNeverStall) {
    for (uint8_t phase : {0, 7, 8, 10, 255}) {
        auto clock = std::make_shared<CountingClock>();
        EncodeBeat beat(clock);
        stamp_beat(beat, phase);
        clock->advance(24h);
        EXPECT_FALSE(beat_stalled(beat)) << int(phase);
    }
}

}  // namespace
}  // namespace tandra::output
