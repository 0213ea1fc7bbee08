#include "output/encode_body/encode_watch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "base/clock.h"
#include "output/errors/output_log.h"
#include "testing/poll_until.h"

namespace tandra::output {
namespace {

using namespace std::chrono_literals;

TEST(EncodeWatchStages, TenSecondsInAnyStageOneToNineIsAStallNamedByItsText) {
    const std::pair<uint8_t, std::string> stages[] = {
        {1, "taking a picture in"},
        {2, "putting a picture on the graphics card"},
        {3, "giving h264_vaapi a picture"},
        {4, "waiting for h264_vaapi's packets"},
        {5, "encoding the lower qualities"},
        {6, "encoding sound"},
        {7, "adding or closing an output"},
        {8, "closing the outputs"},
        {9, "bringing a picture back from the graphics card to check it"},
    };
    for (const auto& [stage, text] : stages) {
        auto clock = std::make_shared<ManualClock>();
        EncodeBeat beat(clock);
        set_beat_encoder_name(beat, "h264_vaapi");
        stamp_beat(beat, stage);
        clock->advance(9999ms);
        EXPECT_FALSE(encode_stall(beat)) << int(stage);
        clock->advance(1ms);
        EXPECT_EQ(encode_stall(beat), "the encoder thread has been " + text + " for 10 s")
            << int(stage);
        clock->advance(2600ms);
        EXPECT_EQ(encode_stall(beat), "the encoder thread has been " + text + " for 13 s")
            << int(stage);
    }
}

TEST(EncodeWatchStages, WaitingForPicturesOrAnUnknownStageIsNeverAStall) {
    for (uint8_t stage : {0, 10, 12, 255}) {
        auto clock = std::make_shared<ManualClock>();
        EncodeBeat beat(clock);
        stamp_beat(beat, stage);
        clock->advance(24h);
        EXPECT_FALSE(encode_stall(beat)) << int(stage);
    }
}

TEST(EncodeWatchStages, AStallsLinesQuoteFFmpegsLastLinesOnTheirOwnLine) {
    EncodeBeat beat(std::make_shared<ManualClock>());
    EXPECT_EQ(
        encode_stall_lines(beat, "x264 has given back no video for 10 s while it takes pictures"),
        (std::vector<std::string>{
            "[tandra-record] x264 has given back no video for 10 s while it takes pictures"}));
    beat_log_line(beat, "first\n");
    beat_log_line(beat, "second");
    EXPECT_EQ(encode_stall_lines(beat, "the encoder thread has been encoding sound for 10 s"),
              (std::vector<std::string>{
                  "[tandra-record] the encoder thread has been encoding sound for 10 s",
                  "[tandra-record] FFmpeg's last lines on the encode thread: first | second"}));
}

TEST(EncodeWatchStages, TheWatchdogKeepsTheFindingAndLogsItOnce) {
    auto clock = std::make_shared<ManualClock>();
    auto beat = std::make_shared<EncodeBeat>(clock);
    set_beat_encoder_name(*beat, "h264_nvenc");
    beat_log_line(*beat, "a warning");
    auto shared = std::make_shared<EncodeShared>();
    shared->stats = std::make_shared<StatsCell>("status");
    shared->engine.strict()->beat = beat;
    // The kept lines are the process's: this watch's begin after this one.
    static int runs = 0;
    const std::string marker = "[tandra-record] watch test " + std::to_string(++runs);
    log_output_line(marker);
    auto [stop_tx, stop_rx] = make_channel<std::monostate>(1);
    std::thread watch(
        [shared, stop = std::move(stop_rx)]() mutable { watch_encode(shared, std::move(stop)); });

    stamp_beat(*beat, 4);
    clock->advance(10s);
    const std::string finding =
        "the encoder thread has been waiting for h264_nvenc's packets for 10 s";
    EXPECT_TRUE(poll_until([&] { return shared->stats->strict()->stalled == finding; }));
    stamp_beat(*beat, 0);
    EXPECT_TRUE(poll_until([&] { return !shared->stats->strict()->stalled.has_value(); }));
    stop_tx = Sender<std::monostate>();
    watch.join();

    const std::vector<std::string> kept = recent_output_lines();
    const auto from = std::find(kept.rbegin(), kept.rend(), marker);
    ASSERT_NE(from, kept.rend());
    const std::vector<std::string> lines(from.base(), kept.end());
    const auto said = std::find(lines.begin(), lines.end(), "[tandra-record] " + finding);
    ASSERT_NE(said, lines.end());
    ASSERT_NE(said + 1, lines.end());
    EXPECT_EQ(*(said + 1), "[tandra-record] FFmpeg's last lines on the encode thread: a warning");
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[tandra-record] " + finding), 1);
}

}  // namespace
}  // namespace tandra::output
